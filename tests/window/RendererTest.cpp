// The GL ES renderer in a real window: where things land on screen, what batches, blending
// order, the background and fog, particles and trails, and reading the frame back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestKit.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/PngFile.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles3/GlesRenderer.h"
#include "platform/store/SettingsStore.h"

using namespace platform;
using namespace windowtest;

namespace {

// The three channels differ, so a mix-up of red and blue would show in the comparisons.
const Color kSky{0.1f, 0.2f, 0.3f, 1};
const Rgb kSkyRgb = ToRgb(kSky);

// Gives each test its own window, renderer and engine, plus short helpers to build a scene. Tests
// place objects, draw, and judge the pixels read back or the draw counters.
class RendererTest : public ::testing::Test {
protected:
    // The window opens before the renderer starts, as GL calls need its context. A skip or a
    // failed assertion returns early and leaves opened_ false.
    void SetUp() override {
        TOLVANE_SKIP_WITHOUT_DISPLAY();
        std::string error;
        ASSERT_EQ(window_.Open(windowtest::SmallWindow(), error), SdlWindow::OpenResult::Ok) << error;
        ASSERT_TRUE(renderer_.Init(error)) << error;
        renderer_.multisample(0);  // exact colours at edges too
        renderer_.postAntialias(false);
        opened_ = true;
        engine_.emplace();
        // Full ambient light and no fog: a face shows its colour exactly.
        RenderWorld::ambientLight(Color::white());
        RenderWorld::fog(false);
    }
    // Takes things down in reverse order: the engine goes first, and the renderer shuts down while
    // the window and its GL context still exist.
    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped or failed SetUp, when there may be
        // nothing to close.
        if (!opened_) return;
        engine_.reset();
        renderer_.Shutdown();
        window_.Close();
    }

    // Without arguments the camera sits at the origin looking along +z, so a box at z 10 is ten
    // units ahead. The background is kSky, which NotSky and many of the colour checks rely on.
    Camera* MainCamera(Vector3 pos = {}, Vector3 euler = {}) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform().position(pos);
        go->transform().eulerAngles(euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->backgroundColor = kSky;
        cam->fieldOfView = 60;
        return cam;
    }
    // Makes a new mesh on every call. Boxes that should share a draw must therefore be given the
    // same pointer, not two equal meshes. White vertices leave the colour to the material.
    static MeshPtr BoxMesh(Vector3 size = {1, 1, 1}) {
        auto m = std::make_shared<Mesh>();
        m->AddBox({}, size, Color::white());
        return m;
    }
    static MaterialPtr Mat(Color c, Material::Mode mode = Material::Mode::Opaque) {
        auto m = std::make_shared<Material>();
        m->color(c);
        m->mode = mode;
        return m;
    }
    // The mesh may be null, which one test uses on purpose. Tests keep the returned renderer to
    // move, hide or recolour the object later.
    MeshRenderer* Box(const char* name, Vector3 pos, MeshPtr mesh, MaterialPtr mat) {
        GameObject* go = GameObject::Create(name);
        go->transform().position(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->sharedMaterial = std::move(mat);
        return r;
    }
    Picture Draw() { return windowtest::DrawPicture(window_, renderer_); }
    // Frames through the engine, drawing in its draw step.
    void RunFrames(int n) {
        // The size is asked for again on each draw instead of being kept from set-up.
        Engine::hooks().draw = [this] {
            int w = 0, h = 0;
            window_.drawableSize(w, h);
            renderer_.Draw(w, h);
        };
        std::string error;
        // The fixed step makes 20 frames a third of a second however fast the machine is.
        // ASSERT_TRUE leaves only this helper, so the calling test carries on after a failure.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(Engine::Frame(1.0 / 60, false, error)) << error;
    }

    SdlWindow window_;
    GlesRenderer renderer_;
    bool opened_ = false;
    std::optional<Engine> engine_;  // made once the window is open, dropped before it closes
};

// The margin of 12 keeps small rounding differences in the sky from counting as an object.
auto NotSky = [](Rgb p) { return Distance(p, kSkyRgb) > 12; };

// Left-handed, y up, +z forward: what the camera sees and where.
TEST_F(RendererTest, ObjectsLandWhereTheCameraConventionsPutThem) {
    struct Case {
        const char* what;
        Vector3 cameraEuler;
        Vector3 box;
        int expectX;  // -1 left, 0 centre, 1 right
        int expectY;  // -1 bottom, 0 centre, 1 top (screen)
    };
    // The turned cases repeat the plain ones in the camera's own axes. With yaw 90, forward is +x
    // and right is -z, so {10, 0, -2} lies 10 ahead and 2 to the right. Pitched down 30 degrees,
    // {0, -2, 10} lies about 9.7 ahead and 3.3 up, although it is below the camera in the world.
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 10}, 0, 0},
        {"to the right", {0, 0, 0}, {2, 0, 10}, 1, 0},
        {"to the left", {0, 0, 0}, {-2, 0, 10}, -1, 0},
        {"above", {0, 0, 0}, {0, 3, 10}, 0, 1},
        {"turned toward +x, right is -z", {0, 90, 0}, {10, 0, -2}, 1, 0},
        {"looking down, up is +z", {90, 0, 0}, {0, -10, 3}, 0, 1},
        {"pitched down 30 degrees, a box ahead on the ground sits above centre", {30, 0, 0}, {0, -2, 10}, 0, 1},
    };
    MainCamera();
    Camera* cam = Camera::main();
    MeshRenderer* box = Box("Box", {}, BoxMesh(), Mat(Color::red()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->transform().eulerAngles(c.cameraEuler);
        box->transform().position(c.box);
        const Picture p = Draw();
        double cx = 0, cy = 0;
        // The sky's red is about 26, so this filter picks out the box alone. The assertion stops
        // the test before an unset centre is judged.
        ASSERT_TRUE(p.Centroid([](Rgb q) { return q.r > 200 && q.g < 40; }, cx, cy)) << "the box is not on screen";
        // The middle fifth counts as centre: in a picture 400 wide, below 160 is left and above
        // 240 is right.
        auto side = [](double v, int size) { return v < size * 0.4 ? -1 : v > size * 0.6 ? 1 : 0; };
        EXPECT_EQ(side(cx, p.width), c.expectX) << "x " << cx;
        EXPECT_EQ(-side(cy, p.height), c.expectY) << "y " << cy;  // picture rows run top down
    }
    // Behind the camera: nothing.
    cam->transform().eulerAngles({0, 0, 0});
    box->transform().position({0, 0, -10});
    const Picture p = Draw();
    // The row range spans the whole picture, and a single stray pixel would make the share differ
    // from zero.
    EXPECT_EQ(p.Share(0, p.height, NotSky), 0.0);
}

TEST_F(RendererTest, FacesAreFlatShadedByTheLight) {
    // From here both the top and the front can be seen. The middle ray drops 3 units over a length
    // of 6 and meets the top at z about -0.8, just behind the front edge at -1, so the samples are
    // taken above and below the centre.
    MainCamera({0, 4, -6}, {30, 0, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().eulerAngles({90, 0, 0});  // straight down
    Light* light = sun->AddComponent<Light>();
    light->intensity = 0.6f;
    light->color = Color::white();
    // Replaces the full ambient light from SetUp. With 0.6 from the sun, the top adds up to 1, or
    // 255, while the front stays at 0.4 * 255 = 102.
    RenderWorld::ambientLight({0.4f, 0.4f, 0.4f, 1});
    Box("Box", {0, 0, 0}, BoxMesh({2, 2, 2}), Mat(Color::white()));
    const Picture p = Draw();
    // The top takes ambient plus the whole light; the front faces away from it: ambient only.
    const Rgb top = p.at(p.width / 2, p.height / 2 - 25);
    const Rgb front = p.at(p.width / 2, p.height / 2 + 60);
    EXPECT_NEAR(top.r, 255, 3);
    EXPECT_NEAR(front.r, 102, 3);
    // White light on a white box must not bring in a tint.
    EXPECT_EQ(top.r, top.g);
}

// Colour must travel with each instance and not with the draw call, otherwise every recoloured
// object would cost a draw of its own.
TEST_F(RendererTest, SameMeshIsOneDrawWithEachObjectsOwnColour) {
    MainCamera();
    MeshPtr mesh = BoxMesh();
    MaterialPtr shared = Mat(Color::white());
    MeshRenderer* left = Box("Left", {-2, 0, 10}, mesh, shared);
    MeshRenderer* right = Box("Right", {2, 0, 10}, mesh, shared);
    // Calling material() gives the renderer its own copy, so the shared material stays white for
    // the other boxes.
    left->material().color(Color::red());  // instances of their own, as the game's pillars have
    right->material().color(Color::blue());
    // Thirty more boxes bring the total to 32. They sit lower and farther off, with x from -3 to 2
    // and z from 12 to 41, clear of the coloured pair.
    for (int i = 0; i < 30; ++i)
        Box("More", {static_cast<float>(i % 6) - 3, -3, 12 + static_cast<float>(i)}, mesh, shared);
    const Picture p = Draw();
    EXPECT_EQ(RenderWorld::drawCalls(), 1) << "32 boxes of one mesh, one instanced draw";
    EXPECT_EQ(renderer_.instancesDrawn(), 32);
    double cx = 0, cy = 0;
    // One draw is not enough: red must still come out on the left and blue on the right, which
    // fails if instances swap colours.
    ASSERT_TRUE(p.Centroid([](Rgb q) { return q.r > 200 && q.b < 40; }, cx, cy));
    EXPECT_LT(cx, p.width / 2.0);
    ASSERT_TRUE(p.Centroid([](Rgb q) { return q.b > 200 && q.r < 40; }, cx, cy));
    EXPECT_GT(cx, p.width / 2.0);
}

TEST_F(RendererTest, HiddenInactiveAndMeshlessRenderersAreNotDrawn) {
    MainCamera();
    MeshPtr mesh = BoxMesh();
    MaterialPtr red = Mat(Color::red());
    MeshRenderer* shown = Box("Shown", {0, 0, 10}, mesh, red);
    MeshRenderer* hidden = Box("Hidden", {-2, 0, 10}, mesh, red);
    MeshRenderer* inactive = Box("Inactive", {2, 0, 10}, mesh, red);
    MeshRenderer* meshless = Box("Meshless", {0, 2, 10}, nullptr, red);
    // Three separate reasons to be left out are set up here: a disabled component, an inactive
    // object and a missing mesh.
    hidden->enabled = false;
    inactive->gameObject().SetActive(false);
    Picture p = Draw();
    EXPECT_EQ(renderer_.instancesDrawn(), 1);
    (void)shown;
    (void)meshless;
    const double alone = p.Share(0, p.height, NotSky);
    hidden->enabled = true;
    p = Draw();
    EXPECT_EQ(renderer_.instancesDrawn(), 2);
    // Two boxes of one size at one depth cover about twice the area of one; 1.5 leaves some slack.
    EXPECT_GT(p.Share(0, p.height, NotSky), alone * 1.5);
}

// Blending depends on order, so the result tells which square was drawn first. Nearest first would
// give 0.25 red, 0.25 green and 0.5 blue, swapping the expected red and blue.
TEST_F(RendererTest, TransparentIsBlendedBackToFrontAfterOpaque) {
    MainCamera();
    MeshPtr quad = BoxMesh({4, 4, 0.01f});
    // Listed nearest first, so drawing in list order would come out wrong.
    Box("NearRed", {0, 0, 10}, quad, Mat({1, 0, 0, 0.5f}, Material::Mode::Transparent));
    Box("FarBlue", {0, 0, 15}, quad, Mat({0, 0, 1, 0.5f}, Material::Mode::Transparent));
    // Added last and farthest away, yet it has to be drawn first, since the squares blend over
    // what is already there.
    Box("Wall", {0, 0, 20}, BoxMesh({40, 40, 0.01f}), Mat({0, 1, 0, 1}));
    const Picture p = Draw();
    const Rgb c = p.at(p.width / 2, p.height / 2);
    // green, then blue over it, then red over that: 0.5 red + 0.25 blue + 0.25 green
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.g, 64, 3);
    EXPECT_NEAR(c.b, 64, 3);
    // The two squares share one mesh, which lets them go into one draw although their materials
    // differ.
    EXPECT_EQ(RenderWorld::drawCalls(), 2) << "the wall, then both squares in one draw in depth order";
}

// The background is a gradient that starts from the tint at the top and gets lighter downward. The
// samples at x 3 keep clear of the box in the middle.
TEST_F(RendererTest, BackgroundTintFillsTheScreenBehindEverything) {
    MainCamera();
    auto sky = Mat(Color::white(), Material::Mode::Background);
    sky->SetColor("_TintColor", {0.2f, 0.4f, 0.6f, 1});
    // Even placed in front of the camera the background stays behind the scene.
    MeshRenderer* bg = Box("Background", {0, 0, 2}, BoxMesh({50, 50, 0.1f}), sky);
    Box("Box", {0, 0, 10}, BoxMesh(), Mat(Color::red()));
    Picture p = Draw();
    const Rgb tint = ToRgb({0.2f, 0.4f, 0.6f, 1});
    EXPECT_LE(Distance(p.at(3, 0), tint), 3) << "the tint itself at the top";
    const Rgb bottom = p.at(3, p.height - 1);
    EXPECT_GT(bottom.r, tint.r + 20) << "lighter toward the bottom";
    EXPECT_TRUE(SkyLike(bottom, tint));
    EXPECT_GT(p.at(p.width / 2, p.height / 2).r, 200) << "the box shows in front of the background";
    EXPECT_EQ(RenderWorld::drawCalls(), 2);

    // The level sets a new colour per level on the same material instance.
    bg->material().SetColor("_TintColor", {0.6f, 0.3f, 0.1f, 1});
    // The new tint has to reach the screen without a new object or material being made.
    p = Draw();
    EXPECT_LE(Distance(p.at(3, 0), ToRgb({0.6f, 0.3f, 0.1f, 1})), 3);

    // Top and bottom must now both match, as the camera's colour is flat and has no gradient.
    bg->enabled = false;  // without one, the camera's colour
    p = Draw();
    EXPECT_LE(Distance(p.at(3, 0), kSkyRgb), 3);
    EXPECT_LE(Distance(p.at(3, p.height - 1), kSkyRgb), 3);
}

// One box stands past the fog's end, 150 against 140, and the other before its start, 20 against
// 40. The two limits are thus tested without resting on how the fog thickens in between.
TEST_F(RendererTest, FogMeltsFarObjectsIntoTheBackground) {
    MainCamera();
    MeshRenderer* far = Box("Far", {0, 0, 150}, BoxMesh({30, 30, 1}), Mat(Color::red()));
    Box("Near", {0, -6, 20}, BoxMesh({3, 3, 1}), Mat(Color::red()));
    RenderWorld::fog(true);
    RenderWorld::fogStart(40);
    RenderWorld::fogEnd(140);
    Picture p = Draw();
    const Rgb centre = p.at(p.width / 2, p.height / 2);
    EXPECT_LE(Distance(centre, kSkyRgb), 3) << "beyond the fog's end: background";
    double cx = 0, cy = 0;
    EXPECT_TRUE(p.Centroid([](Rgb q) { return q.r > 240 && q.g < 20; }, cx, cy)) << "near objects keep their colour";
    RenderWorld::fog(false);
    p = Draw();
    // The same pixel turns red once the fog is off, so it was the fog that hid the box and not its
    // distance.
    EXPECT_GT(p.at(p.width / 2, p.height / 2).r, 240);
    (void)far;
}

// Past the fog's end a tall object takes the sky gradient's colour row by row, the way up
// the scene is drawn, so it does not show as a band of another shade.
TEST_F(RendererTest, FoggedObjectsTakeTheGradientBehindThem) {
    MainCamera();
    auto sky = Mat(Color::white(), Material::Mode::Background);
    sky->SetColor("_TintColor", {0.1f, 0.3f, 0.6f, 1});
    Box("Background", {0, 0, 50}, BoxMesh({1, 1, 1}), sky);
    Box("FarTower", {0, 0, 150}, BoxMesh({20, 140, 1}), Mat(Color::red()));
    RenderWorld::fog(true);
    RenderWorld::fogStart(40);
    RenderWorld::fogEnd(140);
    Picture p = Draw();
    const int top = p.height / 5, bottom = p.height * 4 / 5;
    ASSERT_GT(Distance(p.at(3, top), p.at(3, bottom)), 10) << "the sky is a gradient";
    for (int y : {top, p.height / 2, bottom}) EXPECT_LE(Distance(p.at(p.width / 2, y), p.at(3, y)), 3) << "row " << y;
    RenderWorld::fog(false);
    p = Draw();
    for (int y : {top, bottom}) EXPECT_GT(p.at(p.width / 2, y).r, 240) << "the tower spans row " << y;
}

TEST_F(RendererTest, ParticlesAndTrailsAreOneDrawEach) {
    MainCamera();
    Box("Box", {0, -4, 20}, BoxMesh(), Mat(Color::white()));
    auto make = [&](Vector3 at) {
        GameObject* go = GameObject::Create("Burst");
        go->transform().position(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Without speed or gravity the particles are not carried away from their burst, and a life
        // of 5 seconds outlasts the third of a second played here.
        ps->startSpeed = 0;
        ps->gravity = 0;
        ps->startSize = 1.5f;
        ps->startLifetime = 5;
        ps->startColor = Color::yellow();
        ps->burstCount = 10;
        return ps;
    };
    ParticleSystem* a = make({-2, 1, 10});
    ParticleSystem* b = make({2, 1, 10});
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->transform().position({-3, -2, 10});
    wheel->transform().eulerAngles({-90, 0, 0});  // its ground faces the camera
    auto* trail = wheel->AddComponent<TrailRenderer>();
    trail->time = 5;
    trail->startWidth = trail->endWidth = 0.5f;
    trail->color = Color::green();

    // The first frame sets the baseline: the box is the one thing to draw, as an idle particle
    // system or a still trail must cost nothing.
    RunFrames(1);
    EXPECT_EQ(RenderWorld::drawCalls(), 1) << "nothing playing, nothing moved: no draw for them";
    a->Play();
    b->Play();
    // A trail needs movement over several frames, so the wheel goes from x -3 to 2.7 in steps of
    // 0.3.
    for (int i = 0; i < 20; ++i) {
        wheel->transform().position({-3 + i * 0.3f, -2, 10});
        RunFrames(1);
    }
    // Two particle systems are playing, yet they add one draw between them.
    EXPECT_EQ(RenderWorld::drawCalls(), 3) << "mesh batch, all trails, all particles";
    Picture p;
    std::string error;
    // Reads back the frame the engine has just drawn; drawing again is not needed.
    ASSERT_TRUE(renderer_.ReadPixels(p.width, p.height, p.rgb, error)) << error;
    EXPECT_GT(p.Share(0, p.height, [](Rgb q) { return q.r > 200 && q.g > 200 && q.b < 60; }), 0.01) << "particles";
    EXPECT_GT(p.Share(0, p.height, [](Rgb q) { return q.g > 150 && q.r < 60 && q.b < 60; }), 0.005) << "trail";
}

// Follows the mesh's own record of its upload: gpuHandle names the GPU copy, and gpuVersion
// matching version() means that copy is up to date.
TEST_F(RendererTest, MeshesUploadOnceAndAgainWhenChanged) {
    MainCamera();
    MeshPtr mesh = BoxMesh();
    Box("Box", {0, 0, 10}, mesh, Mat(Color::red()));
    Draw();
    const uint32_t handle = mesh->gpuHandle;
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(mesh->gpuVersion, mesh->version());
    Picture p = Draw();
    // An unchanged mesh must keep its handle on the second draw.
    EXPECT_EQ(mesh->gpuHandle, handle);
    double cx = 0, cy = 0;
    ASSERT_TRUE(p.Centroid(NotSky, cx, cy));
    EXPECT_NEAR(cx, p.width / 2.0, 2);

    // The second box is centred at x 2, so the middle of the whole shape moves from 0 to 1.
    mesh->AddBox({2, 0, 0}, {1, 1, 1}, Color::white());  // grows to the right
    p = Draw();
    // A changed mesh is loaded again under the same handle; the matching version and the shifted
    // picture show that the new shape arrived.
    EXPECT_EQ(mesh->gpuHandle, handle);
    EXPECT_EQ(mesh->gpuVersion, mesh->version());
    ASSERT_TRUE(p.Centroid(NotSky, cx, cy));
    EXPECT_GT(cx, p.width * 0.6);
}

// Goes the whole way from frame to PNG file and back, with a box in one corner region so that a
// flipped or mirrored picture would be noticed.
TEST_F(RendererTest, ScreenCaptureWritesWhatWasDrawnTopRowFirst) {
    MainCamera();
    Box("TopLeft", {-1.5f, 3, 10}, BoxMesh(), Mat(Color::red()));
    // The capture code knows nothing of the renderer and gets its pixels through this callback.
    ScreenCapture::SetSource([this](ScreenCapture::Image& out, std::string& err) {
        return renderer_.ReadPixels(out.width, out.height, out.rgb, err);
    });
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    renderer_.Draw(w, h);
    const std::string path = (std::filesystem::temp_directory_path() / "tolvane-capture-test.png").string();
    std::string error;
    ASSERT_TRUE(ScreenCapture::WritePng(path, error)) << error;
    Picture p;
    ASSERT_TRUE(PngFile::Read(path, p.width, p.height, p.rgb, error)) << error;
    // Removed before the checks below, so a failed assertion there leaves no file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
    double cx = 0, cy = 0;
    ASSERT_TRUE(p.Centroid([](Rgb q) { return q.r > 200 && q.g < 40; }, cx, cy));
    EXPECT_LT(cx, p.width / 2.0);
    EXPECT_LT(cy, p.height / 2.0) << "up in the world is up in the picture";
    EXPECT_LE(Distance(p.at(p.width - 1, p.height - 1), kSkyRgb), 3);

    // Drops the callback, which holds this fixture's pointer, before the fixture goes away.
    ScreenCapture::SetSource(nullptr);
    EXPECT_FALSE(ScreenCapture::WritePng(path, error)) << "no renderer, no picture";
}

TEST_F(RendererTest, MultisamplingSmoothsEdgesAndResolvesIntoTheWindow) {
    MainCamera();
    GameObject* go = GameObject::Create("Tilted");
    go->transform().position({0, 0, 10});
    // Tilted so that its edges cut across pixels; edges along the pixel grid would leave little to
    // smooth.
    go->transform().eulerAngles({0, 0, 30});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = BoxMesh({3, 3, 0.1f});
    r->sharedMaterial = Mat(Color::red());
    // True for a colour close to neither sky nor box, which can only be a mix of the two in this
    // scene.
    auto between = [](Rgb q) { return Distance(q, kSkyRgb) > 12 && Distance(q, {255, 0, 0}) > 12; };

    // SetUp turned off both kinds of smoothing, so this picture is the hard-edged reference.
    Picture p = Draw();
    EXPECT_EQ(p.Share(0, p.height, between), 0.0) << "one sample: every pixel is sky or box";
    renderer_.multisample(4);
    // Reads the setting back first, since the checks below mean nothing unless four samples are
    // really in use.
    ASSERT_EQ(renderer_.multisample(), 4);
    p = Draw();
    EXPECT_GT(p.Share(0, p.height, between), 0.001) << "edge pixels mix sky and box";
    EXPECT_LE(Distance(p.at(p.width / 2, p.height / 2), {255, 0, 0}), 3);
    EXPECT_LE(Distance(p.at(2, 2), kSkyRgb), 3);
    EXPECT_EQ(RenderWorld::drawCalls(), 1) << "the resolve is no draw call";
}

// Without multisampling the post pass smooths edges, while faces, the sky's gradient and
// blended objects come out as they do straight into the window.
TEST_F(RendererTest, PostPassSmoothsEdgesAndKeepsFacesSkyAndBlendingExact) {
    MainCamera();
    auto sky = Mat(Color::white(), Material::Mode::Background);
    sky->SetColor("_TintColor", {0.2f, 0.4f, 0.6f, 1});
    Box("Background", {0, 0, 50}, BoxMesh({1, 1, 1}), sky);
    GameObject* go = GameObject::Create("Tilted");
    go->transform().position({0, 0, 10});
    go->transform().eulerAngles({0, 0, 30});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = BoxMesh({3, 3, 0.1f});
    r->sharedMaterial = Mat(Color::red());
    Box("Glass", {-2.2f, 3.2f, 9}, BoxMesh({1, 1, 0.1f}), Mat({0, 0, 1, 0.5f}, Material::Mode::Transparent));

    // The same scene is drawn with and without the pass, and the two pictures are then compared
    // pixel by pixel.
    const Picture plain = Draw();
    renderer_.postAntialias(true);
    ASSERT_TRUE(renderer_.postAntialias());
    const Picture smooth = Draw();
    // Three draws come from the scene and the fourth from the smoothing pass.
    EXPECT_EQ(RenderWorld::drawCalls(), 4) << "the sky, box, glass, the smoothing; the copy into the window is no draw";
    ASSERT_EQ(smooth.width, plain.width);
    const Rgb red{255, 0, 0};
    // The box's rows, below the glass; the sky of a row is its left end.
    auto between = [&](Rgb q, int y) { return Distance(q, plain.at(0, y)) > 12 && Distance(q, red) > 12; };
    int mixed = 0, changed = 0, plainMixed = 0;
    // Leaves out the top three tenths, where the glass is; its blended blue would otherwise count
    // as a mixed edge.
    for (int y = plain.height * 3 / 10; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const Rgb a = plain.at(x, y), b = smooth.at(x, y);
            plainMixed += between(a, y) ? 1 : 0;
            mixed += between(b, y) ? 1 : 0;
            changed += Distance(a, b) > 3 ? 1 : 0;
        }
    EXPECT_EQ(plainMixed, 0) << "straight into the window every pixel is sky or box";
    EXPECT_GT(mixed, 50) << "edge pixels mix sky and box";
    // Allows at most 2 percent of the pixels to change, so a pass that blurred the whole picture
    // would fail.
    EXPECT_LT(changed, plain.width * plain.height / 50) << "only edges change";
    // Samples away from the edges: the middle of the box, then sky at the top left, the bottom
    // left and the right.
    for (const auto& [x, y] : {std::pair{plain.width / 2, plain.height / 2}, std::pair{3, 0},
                               std::pair{3, plain.height - 1}, std::pair{plain.width - 3, plain.height / 2}})
        EXPECT_LE(Distance(smooth.at(x, y), plain.at(x, y)), 2) << x << "," << y;
    // The glass's middle: blue blended over the sky as straight into the window.
    double gx = 0, gy = 0;
    ASSERT_TRUE(plain.Centroid([](Rgb q) { return q.b > q.r + 40 && q.b > q.g + 20; }, gx, gy));
    EXPECT_LE(Distance(smooth.at(static_cast<int>(gx), static_cast<int>(gy)),
                       plain.at(static_cast<int>(gx), static_cast<int>(gy))),
              3);

    renderer_.postAntialias(false);
    // The Draw call inside this check also renews the count that the next line reads.
    EXPECT_LE(Distance(Draw().at(plain.width / 2, plain.height / 2), red), 3);
    EXPECT_EQ(RenderWorld::drawCalls(), 3) << "box, sky, glass";
}

// A scene drawn smaller is scaled up over the whole window: the same objects in the same places
// and the same colours, in one more draw, the copy; at a scale of 1 the copy is no draw.
TEST_F(RendererTest, ASceneDrawnSmallerFillsTheWindowAsTheFullOneDoes) {
    MainCamera();
    auto sky = Mat(Color::white(), Material::Mode::Background);
    sky->SetColor("_TintColor", {0.2f, 0.4f, 0.6f, 1});
    Box("Background", {0, 0, 50}, BoxMesh({1, 1, 1}), sky);
    Box("Red", {-1.5f, 0.5f, 10}, BoxMesh({2, 2, 0.1f}), Mat(Color::red()));
    Box("Green", {2, -1, 10}, BoxMesh({1, 1, 0.1f}), Mat(Color::green()));
    renderer_.postAntialias(true);  // through the scene's texture on any GPU
    renderer_.sceneScale(1);
    const Picture full = Draw();
    EXPECT_EQ(RenderWorld::drawCalls(), 4) << "sky, two boxes, the smoothing";
    renderer_.sceneScale(0.5f);
    const Picture half = Draw();
    int w = 0, h = 0;
    renderer_.sceneSize(w, h);
    EXPECT_EQ(w, full.width / 2);
    EXPECT_EQ(h, full.height / 2);
    EXPECT_EQ(RenderWorld::drawCalls(), 5) << "and the copy";
    ASSERT_EQ(half.width, full.width);
    for (auto is : {+[](Rgb q) { return q.r > 200 && q.g < 40; }, +[](Rgb q) { return q.g > 200 && q.r < 40; }}) {
        double fx = 0, fy = 0, hx = 0, hy = 0;
        ASSERT_TRUE(full.Centroid(is, fx, fy));
        ASSERT_TRUE(half.Centroid(is, hx, hy));
        // Edges fall on the half-size grid: a box's side moves by up to a window pixel.
        EXPECT_NEAR(hx, fx, 1.5);
        EXPECT_NEAR(hy, fy, 1.5);
    }
    // Faces and the sky's gradient away from edges, top to bottom, keep their colours.
    for (const auto& [x, y] : {std::pair{full.width / 2, 2}, std::pair{full.width / 2, full.height - 3},
                               std::pair{full.width - 3, full.height / 4}})
        EXPECT_LE(Distance(half.at(x, y), full.at(x, y)), 3) << x << "," << y;
    double rx = 0, ry = 0;
    ASSERT_TRUE(full.Centroid([](Rgb q) { return q.r > 200 && q.g < 40; }, rx, ry));
    EXPECT_LE(Distance(half.at(static_cast<int>(rx), static_cast<int>(ry)), {255, 0, 0}), 3);
    renderer_.sceneScale(0);
}

// A smaller scene is smoothed at its own size and then scaled up: a slanted edge runs straight,
// where scaling up its unsmoothed steps leaves them in the window, blurred.
TEST_F(RendererTest, ASmallerSceneIsSmoothedBeforeItIsScaledUp) {
    MainCamera();
    Box("Slab", {-2, 0, 10}, BoxMesh({4, 30, 0.1f}), Mat(Color::red()))->transform().eulerAngles({0, 0, 15});
    // Row by row through the middle of the window: where the slab's right edge crosses, to a
    // fraction of a pixel (the red share of the pixels across it), and how far the worst row
    // lies off the straight line through them all.
    auto wobble = [](const Picture& p) {
        const Rgb sky = kSkyRgb;
        auto share = [&](int x, int y) { return std::clamp((p.at(x, y).r - sky.r) / (255.0 - sky.r), 0.0, 1.0); };
        std::vector<double> ys, xs;
        for (int y = p.height / 4; y < p.height * 3 / 4; ++y) {
            int x = 0;
            while (x < p.width && share(x, y) > 0.98) ++x;
            const int from = std::max(x - 3, 0);
            double edge = from;
            for (int k = from; k < std::min(from + 10, p.width); ++k) edge += share(k, y);
            ys.push_back(y);
            xs.push_back(edge);
        }
        const auto n = static_cast<double>(ys.size());
        double my = 0, mx = 0;
        for (size_t i = 0; i < ys.size(); ++i) my += ys[i] / n, mx += xs[i] / n;
        double sxy = 0, syy = 0;
        for (size_t i = 0; i < ys.size(); ++i) sxy += (ys[i] - my) * (xs[i] - mx), syy += (ys[i] - my) * (ys[i] - my);
        const double slope = sxy / syy;
        double worst = 0;
        for (size_t i = 0; i < ys.size(); ++i) worst = std::max(worst, std::fabs(xs[i] - mx - slope * (ys[i] - my)));
        return worst;
    };
    renderer_.postAntialias(true);
    renderer_.sceneScale(1);
    const double full = wobble(Draw());
    renderer_.sceneScale(0.5f);
    const double smoothed = wobble(Draw());
    EXPECT_EQ(RenderWorld::drawCalls(), 3) << "the slab, the smoothing, the copy";
    renderer_.postAntialias(false);
    const double stepped = wobble(Draw());
    EXPECT_LT(full, 0.25);
    EXPECT_LT(smoothed, 0.35) << "full size " << full;
    EXPECT_GT(stepped, 0.5) << "the steps of the half-size scene, scaled up";
    renderer_.sceneScale(0);
}

// Wheel marks lie on the ground of the object that leaves them: seen edge-on they vanish.
TEST_F(RendererTest, TrailsLieFlatOnTheirObjectsGround) {
    MainCamera();
    GameObject* wheel = GameObject::Create("Wheel");
    auto* trail = wheel->AddComponent<TrailRenderer>();
    trail->time = 5;
    // One unit wide, so that the ribbon is easy to see once it faces the camera.
    trail->startWidth = trail->endWidth = 1;
    trail->color = Color::green();
    // Clears the old marks first, otherwise the second run would be judged together with the
    // first. The wheel's rotation is left alone, so it can be set between runs. A trail time of 5
    // seconds keeps the whole path visible after 20 frames.
    auto drive = [&] {
        trail->Clear();
        for (int i = 0; i < 20; ++i) {
            wheel->transform().position({-3 + i * 0.3f, 0, 10});
            RunFrames(1);
        }
    };
    // Measures the green share of the last frame drawn. The lambda returns a value, so it uses
    // EXPECT_TRUE; ASSERT_TRUE needs a function returning void.
    auto marks = [&] {
        Picture p;
        std::string error;
        EXPECT_TRUE(renderer_.ReadPixels(p.width, p.height, p.rgb, error)) << error;
        return p.Share(0, p.height, [](Rgb q) { return q.g > 100 && q.r < 60; });
    };
    drive();  // upright, at the camera's height: the ribbon is edge-on
    EXPECT_LT(marks(), 0.001);
    wheel->transform().eulerAngles({-90, 0, 0});  // its ground turned toward the camera
    drive();
    // Ten times the limit of the edge-on run, so the two results cannot overlap.
    EXPECT_GT(marks(), 0.01);
}

// A level's worth of pillars, roads, coins, centre squares and a car stays far below the
// draw-call budget of a phone.
TEST_F(RendererTest, FixtureLevelStaysWithinThirtyDrawCalls) {
    std::string error;
    ASSERT_TRUE(windowtest::LoadContentScene(
        (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "assets").string(), "Ingame", error))
        << error;
    RunFrames(3);
    EXPECT_LE(RenderWorld::drawCalls(), 30);
    // background + one draw per distinct mesh: pillar, road, coin, centre square, car
    EXPECT_EQ(RenderWorld::drawCalls(), 6);
    EXPECT_EQ(renderer_.instancesDrawn(), 40 + 39 + 117 + 40 + 1);
}

// The game's own level while it is played: roads grow, fall and are driven over, coins and
// trails appear; no frame may cost more than 30 draw calls.
TEST_F(RendererTest, GameLevelInProgressStaysWithinThirtyDrawCalls) {
    const std::string game = TOLVANE_ASSETS_DIR;
    if (!std::filesystem::exists(game + "/scenes/Ingame.json")) GTEST_SKIP() << "the game has no Ingame scene yet";
    SettingsStore store("");
    SettingsStore::SetMain(&store);
    std::string error;
    ASSERT_TRUE(windowtest::LoadContentScene(game, "Ingame", error)) << error;
    Engine::hooks().pollInput = [] { Input::BeginFrame(); };
    int most = 0;
    for (int f = 0; f < 8 * 60; ++f) {
        const int beat = f % 180;  // every three seconds: hold for 0.4 s, then let go
        if (beat == 30) Input::Press();
        if (beat == 54) Input::Release();
        RunFrames(1);
        most = std::max(most, RenderWorld::drawCalls());
    }
    EXPECT_LE(most, 30);
    EXPECT_GE(most, 4) << "the level was drawn: background, pillars, centre square, car";
}

}  // namespace
