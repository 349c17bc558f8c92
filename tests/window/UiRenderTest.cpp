// The UI pass in a real window: where rectangles land in pixels, colour, alpha and fill, text
// drawn inside its rectangle, the UI over the 3D scene, and the draws it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "WindowTestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/PngFile.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles3/GlesRenderer.h"
#include "platform/render/gles3/GlesUiPass.h"
#include "platform/render/gles3/Mipmap.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace windowtest;

namespace {

// At 540 x 960 the canvas scale is 0.5: one pixel is two canvas units.
const char* const kScreen = R"([
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Red", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                    "anchoredPosition": [40, -40], "sizeDelta": [200, 200]},
                                   {"type": "Image", "color": [1, 0, 0, 1]}]},
    {"name": "Shade", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                                      {"type": "Image", "color": [0.2, 0.6, 1, 0.5]}]},
    {"name": "Glass", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                      "anchoredPosition": [140, -140], "sizeDelta": [200, 200]},
                                     {"type": "Image", "color": [0, 0, 1, 0.5]}]},
    {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                    "anchoredPosition": [100, 0], "sizeDelta": [800, 60]},
                                   {"type": "Image", "color": [0, 1, 0, 1], "fillAmount": 0.25}]},
    {"name": "Dim", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                                    {"type": "Image", "color": "#00000066"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                      "anchoredPosition": [0, 100], "sizeDelta": [800, 400]},
                                     {"type": "Image", "sprite": "button", "imageType": "Sliced", "color": "#ffffff"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                    "sizeDelta": [0, -14]},
                                                   {"type": "Text", "text": "PLAY 42", "font": "title", "fontSize": 120,
                                                    "color": [0, 0, 0, 1]}]}]}]}
])";

// Draws the screen above with the real renderer and reads the pixels back. SetUp builds window,
// renderer, engine and objects in that order; a test then changes objects through Find(), calls
// Draw() and looks at the picture and the renderer's counters. The pixel positions in the tests
// are worked out by hand from the canvas units above, so a change to that screen or to the window
// size moves them.
class UiRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TOLVANE_SKIP_WITHOUT_DISPLAY();
        std::string error;
        SdlWindow::Settings settings = SmallWindow();
        settings.width = 540;
        settings.height = 960;
        ASSERT_EQ(window_.Open(settings, error), SdlWindow::OpenResult::Ok) << error;
        // The renderer needs the window's GL context, so the window is opened first.
        ASSERT_TRUE(renderer_.Init(error)) << error;
        // Smoothed edges would mix neighbouring pixels, and some tests here allow no difference at
        // all.
        renderer_.multisample(0);
        renderer_.postAntialias(false);  // exact pixels
        opened_ = true;
        engine_.emplace();
        ASSERT_TRUE(windowtest::LoadUiObjects(kScreen, error)) << error;
        ASSERT_TRUE(Engine::Frame(1.0 / 60, false, error)) << error;
    }
    // Undone in reverse: the engine and its objects go while the renderer still exists, and the
    // renderer frees its GL objects while the window still holds the context.
    void TearDown() override {
        if (!opened_) return;
        engine_.reset();
        renderer_.Shutdown();
        window_.Close();
    }
    Picture Draw() { return windowtest::DrawPicture(window_, renderer_); }
    static GameObject* Find(const char* path) { return SceneManager::GetActiveScene().Find(path); }

    SdlWindow window_;
    GlesRenderer renderer_;
    bool opened_ = false;
    std::optional<Engine> engine_;  // made once the window is open, dropped before it closes
};

// Picture rows run top down; canvas positions above are from the top left.
TEST_F(UiRenderTest, ImagesLandOnTheirPixelsWithTheirColourAlphaAndFill) {
    const Picture p = Draw();
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    // Canvas units halved give the pixels: red covers 20..120 both ways and the glass 70..170, so
    // (90, 90) is in both and (150, 150) in the glass alone. The bar spans x 50..450 around row
    // 480, and a fill of 0.25 ends it at 150, between the probes at 55 and 200. The panel covers x
    // 70..470, y 710..910.
    const struct {
        const char* what;
        int x, y;
        Rgb want;
    } probes[] = {
        {"red square, inside its corner", 21, 21, {255, 0, 0}},
        {"left of the red square: nothing", 18, 40, {0, 0, 0}},
        {"red under half-alpha blue", 90, 90, {128, 0, 128}},
        {"half-alpha blue over nothing", 150, 150, {0, 0, 128}},
        {"green bar, inside its first quarter", 55, 480, {0, 255, 0}},
        {"green bar, past its fill", 200, 480, {0, 0, 0}},
        {"white panel, between its edge and the label", 90, 730, {255, 255, 255}},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.what);
        // The small allowance takes in rounding, as half of 255 may come out as 127 or 128.
        EXPECT_LE(Distance(p.at(probe.x, probe.y), probe.want), 3)
            << p.at(probe.x, probe.y).r << "," << p.at(probe.x, probe.y).g << "," << p.at(probe.x, probe.y).b;
    }
    EXPECT_EQ(renderer_.uiDrawCalls(), 1) << "the atlas, the glyphs and the white texel share one draw";
    EXPECT_EQ(RenderWorld::drawCalls(), 1) << "no camera: the UI is all there is";
}

// A screen of texts and plain blocks only never loads the atlas: the glyph page alone must be a
// texture the sampler can read.
TEST_F(UiRenderTest, AScreenWithoutAnySpriteDrawsItsBlocksAndTexts) {
    // Without its sprite the panel is a plain white block, and it was the one image on this screen
    // that had one.
    Find("Canvas/Panel")->GetComponent<Image>()->sprite = nullptr;
    Find("Canvas/Panel/Label")->GetComponent<Text>()->color = {1, 0, 0, 1};
    const Picture p = Draw();
    EXPECT_LE(Distance(p.at(90, 730), {255, 255, 255}), 3) << "the white panel";
    EXPECT_LE(Distance(p.at(21, 21), {255, 0, 0}), 3) << "the red square";
    int red = 0;
    // The same inner part of the panel as in the text layout test. White fails the green limit, so
    // what counts is the label's red.
    for (int y = 712; y < 908; ++y)
        for (int x = 92; x < 448; ++x) red += p.at(x, y).r > 200 && p.at(x, y).g < 60;
    EXPECT_GT(red, 800) << "the label's red strokes on the white panel";
}

// At a canvas scale of 0.5 a sprite drawn at its size in canvas units covers half its pixels
// and reads the atlas' half-size level, texel for texel: the atlas premultiplied, then halved.
TEST_F(UiRenderTest, ASpriteDrawnAtHalfItsPixelsShowsTheAtlasHalfSizeLevel) {
    const Sprite* coin = SpriteLibrary::Find("coin");
    ASSERT_NE(coin, nullptr);
    const SpriteLibrary::Atlas& atlas = SpriteLibrary::atlases()[static_cast<size_t>(coin->atlas)];
    // The remainders add up to 0 only if each is 0. Halving turns 2 x 2 texels into one, so an odd
    // left edge, say 65, would put the coin at 32.5 in the half-size level, between two texels.
    ASSERT_EQ(atlas.width % 2 + atlas.height % 2 + static_cast<int>(coin->pixels.x) % 2, 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(PngFile::ReadRgba(atlas.image, w, h, rgba, error)) << error;
    // Each colour is multiplied by its alpha and rounded: 200 at alpha 128 gives (25600 + 127) /
    // 255 = 100. This has to come before halving, or the colours of transparent texels would bleed
    // into the averages at the coin's edge.
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k) rgba[i + k] = static_cast<uint8_t>((rgba[i + k] * rgba[i + 3] + 127u) / 255u);
    std::vector<uint8_t> half(static_cast<size_t>(w / 2) * static_cast<size_t>(h / 2) * 4);
    HalveRgba(rgba.data(), w, h, half.data());

    // The red square, now white, the coin's size, with the blue glass off it: at (20, 20) in pixels.
    Find("Canvas/Glass")->SetActive(false);
    auto* red = Find("Canvas/Red")->GetComponent<Image>();
    red->sprite = coin;
    // White leaves the texels' own colours unchanged; the red from the screen would take out green
    // and blue.
    red->color = {1, 1, 1, 1};
    // The size in canvas units is set to the sprite's size in texels, so at scale 0.5 a coin 128
    // texels wide would cover 64 pixels.
    Find("Canvas/Red")->GetComponent<RectTransform>()->sizeDelta = {coin->pixels.width, coin->pixels.height};
    const Picture p = Draw();
    const int side = static_cast<int>(coin->pixels.width) / 2, x0 = static_cast<int>(coin->pixels.x) / 2,
              y0 = static_cast<int>(coin->pixels.y) / 2;
    int wrong = 0, lit = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Rows of the half-size level are w / 2 texels long, four bytes each; x0 and y0 are
            // the coin's corner in that level.
            const uint8_t* t = &half[(static_cast<size_t>(y0 + y) * static_cast<size_t>(w / 2) + x0 + x) * 4];
            // Alpha needs no part in this: a premultiplied colour blended over black is the colour
            // itself.
            const Rgb want{t[0], t[1], t[2]};
            wrong += Distance(p.at(20 + x, 20 + y), want) != 0;
            lit += t[3] > 0;
        }
    // Guards the check below: an empty patch of the atlas over the black background would match
    // everywhere and prove nothing.
    EXPECT_GT(lit, side * side / 2) << "the coin is mostly opaque";
    EXPECT_EQ(wrong, 0) << "pixels unlike the half-size level, of " << side * side;
    EXPECT_EQ(renderer_.uiDrawCalls(), 1);
}

TEST_F(UiRenderTest, TextIsDrawnInsideItsRectangleAndLaidOutOnlyWhenItChanges) {
    const Picture p = Draw();
    // The counter is for the latest draw, not a running total: it reads 1, 0, 0 and 1 through this
    // test.
    EXPECT_EQ(renderer_.uiTextLayouts(), 1) << "the first draw lays the label out";
    // The panel covers x 70..470, y 710..910 (top down); its label is black glyphs on white.
    auto dark = [](Rgb c) { return c.r + c.g + c.b < 150; };
    int inside = 0, edges = 0;
    // Started inside out, so the first dark pixel sets all four sides. With no ink at all they
    // stay that way and the checks on the box fail.
    int left = 540, right = -1, top = 960, bottom = -1;  // the ink's box
    for (int y = 712; y < 908; ++y)
        for (int x = 92; x < 448; ++x)  // clear of the rounded corners
            if (dark(p.at(x, y))) {
                ++inside;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Columns 72 and 467 lie just inside the panel's sides, and these rows keep clear of its
    // rounded corners.
    for (int y = 735; y < 885; ++y) {
        if (dark(p.at(72, y))) ++edges;
        if (dark(p.at(467, y))) ++edges;
    }
    EXPECT_GT(inside, 800) << "a 60 px title face leaves thick dark strokes";
    EXPECT_EQ(edges, 0) << "nothing dark at the panel's edges";
    EXPECT_NEAR((left + right) / 2.0, 270, 4) << "centred across: " << left << ".." << right;

    // The panel's rows 710..910 have their middle at 810, and the label is only 14 units, or 7
    // pixels, less tall than the panel.
    EXPECT_NEAR((top + bottom) / 2.0, 810, 8) << "centred within the label's rectangle";
    // Font size 120 at scale 0.5 is 60 pixels, and capitals about 0.7 of that tall give 42.
    EXPECT_NEAR(bottom - top, 42, 6) << "capitals of a 60 px face";

    Draw();
    EXPECT_EQ(renderer_.uiTextLayouts(), 0) << "unchanged text is not laid out again";
    // The label hangs under the panel, so going from 100 to 160 units lifts it by 30 pixels while
    // its size stays the same.
    Find("Canvas/Panel")->GetComponent<RectTransform>()->anchoredPosition = {0, 160};
    Draw();
    EXPECT_EQ(renderer_.uiTextLayouts(), 0) << "a moved rectangle keeps its layout";
    // As many characters as before, so a check of the length alone would miss the change.
    Find("Canvas/Panel/Label")->GetComponent<Text>()->SetText("PLAY 43");
    Draw();
    EXPECT_EQ(renderer_.uiTextLayouts(), 1);
}

TEST_F(UiRenderTest, TheUiIsDrawnOverTheSceneInItsOwnDraw) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->AddComponent<Camera>()->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    const Picture p = Draw();
    EXPECT_LE(Distance(p.at(21, 21), {255, 0, 0}), 3) << "the UI covers the sky";
    // This point is clear of the UI: the glass ends at x 170 and the bar begins near row 465.
    EXPECT_LE(Distance(p.at(300, 100), ToRgb({0.1f, 0.2f, 0.3f, 1})), 3) << "the sky where there is no UI";
    EXPECT_EQ(RenderWorld::drawCalls(), renderer_.uiDrawCalls()) << "a sky without a background mesh is a clear";
    EXPECT_LE(renderer_.uiDrawCalls(), 4);
}

// A block of plain colour over the whole screen is drawn into the scene and the quads under it
// rather than blended over them; the picture must be the one blending gives. The same block two
// pixels short of the top is blended as any quad: that is the picture to match below the top.
TEST_F(UiRenderTest, ABackdropOverTheWholeScreenLooksAsIfBlendedOverTheSceneAndTheQuadsUnderIt) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->fieldOfView = 60;
    // Makes a box of the given size around its own origin and moves it into place. The three calls
    // below use one material mode each, so the backdrop is tested over background, opaque and
    // transparent drawing.
    auto object = [](const char* name, Vector3 at, Vector3 size, Color color, Material::Mode mode) {
        GameObject* go = GameObject::Create(name);
        go->transform().position(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>();
        r->mesh->AddBox({}, size, Color::white());
        auto m = std::make_shared<Material>();
        m->color(color);
        m->mode = mode;
        if (mode == Material::Mode::Background) m->SetColor("_TintColor", color);
        r->sharedMaterial = m;
    };
    object("Sky", {0, 0, 50}, {1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, Material::Mode::Background);
    object("Box", {1, 0, 12}, {3, 3, 3}, {1, 0.5f, 0, 1}, Material::Mode::Opaque);
    object("Glass", {-1, 1, 8}, {2, 2, 0.1f}, {0, 1, 0, 0.5f}, Material::Mode::Transparent);
    // At z 12 the box lies between the fog's start and end, so the backdrop also has to come out
    // right on colours that fog has changed.
    RenderWorld::fog(true);  // the box half melted into the sky
    RenderWorld::fogStart(5);
    RenderWorld::fogEnd(25);

    const struct {
        const char* what;
        std::vector<const char*> backdrops;
        // One more than the number of backdrops. With both, the red square is the first draw, the
        // glass and the bar the second, the panel and its label the third.
        int draws;  // of the UI, with the backdrops folded in
    } cases[] = {
        {"a dark one over the squares and the bar, under the panel", {"Canvas/Dim"}, 2},
        {"a coloured one between the red square and the glass", {"Canvas/Shade"}, 2},
        {"both, with quads between them", {"Canvas/Shade", "Canvas/Dim"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto show = [&](bool wholeScreen) {
            for (const char* path : c.backdrops) {
                GameObject* go = Find(path);
                go->SetActive(true);
                auto* rect = go->GetComponent<RectTransform>();
                // With the pivot on the bottom edge, the 4 units taken off the height all come off
                // the top. At scale 0.5 they are the two pixel rows that keep the block from
                // covering the whole screen.
                rect->pivot = {0.5f, 0};
                rect->sizeDelta = {0, wholeScreen ? 0.f : -4.f};
            }
        };
        show(false);
        const Picture blended = Draw();
        EXPECT_EQ(renderer_.uiDrawCalls(), 2) << "short of the top, every backdrop is a block of plain colour, in a "
                                                 "first draw with those under it, the rest in the other";
        show(true);
        const Picture folded = Draw();
        EXPECT_EQ(renderer_.uiDrawCalls(), c.draws) << "each folded backdrop ends a draw";
        int worst = 0, wx = 0, wy = 0;
        // Rows 0 and 1 are uncovered in the blended picture, so the comparison starts a little
        // below them.
        for (int y = 4; y < folded.height; ++y)
            for (int x = 0; x < folded.width; ++x) {
                const Rgb a = folded.at(x, y), b = blended.at(x, y);
                // The largest difference in any one channel, not their sum, so the limit of 2
                // below is per channel. Folding and blending round at different steps and may not
                // agree to the last unit.
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (d > worst) {
                    worst = d;
                    wx = x;
                    wy = y;
                }
            }
        EXPECT_LE(worst, 2) << "at " << wx << "," << wy;
        // Proves that the two pictures were made differently: row 0 is under the backdrop only
        // when it covers the whole screen. If resizing had no effect, the comparison above would
        // pass for nothing.
        EXPECT_GT(Distance(folded.at(300, 0), blended.at(300, 0)), 40) << "the top row: dimmed, or not covered";
        // Hidden again, so that the next case starts with neither backdrop showing.
        for (const char* path : c.backdrops) Find(path)->SetActive(false);
    }
}

// Blocks of plain colour go first where nothing drawn before them overlaps them, and the picture
// is the one the stream's own order gives: a block over a sprite, and one over a text, stay
// where they are.
TEST_F(UiRenderTest, BlocksOfPlainColourDrawnFirstLeaveThePictureAsInOrder) {
    // In pixels the coin covers 20..170 both ways and the red block 50..250, so they overlap. The
    // wide block fills rows 710..960 and meets neither. The last block, rows 785..885, lies over
    // the wide one and its label.
    const char* const screen = R"([
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Coin", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                     "anchoredPosition": [40, -40], "sizeDelta": [300, 300]},
                                    {"type": "Image", "sprite": "coin"}]},
    {"name": "Over", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                     "anchoredPosition": [100, -100], "sizeDelta": [400, 400]},
                                    {"type": "Image", "color": [1, 0, 0, 0.5]}]},
    {"name": "Wide", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                     "sizeDelta": [0, 500]},
                                    {"type": "Image", "color": [0, 0.6, 0.2, 1]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                                   {"type": "Text", "text": "PLAY 42", "font": "title", "fontSize": 120,
                                                    "color": [0, 0, 0, 1]}]}]},
    {"name": "Late", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                     "anchoredPosition": [0, 150], "sizeDelta": [600, 200]},
                                    {"type": "Image", "color": [0, 0, 1, 0.5]}]}]}
])";
    std::string error;
    ASSERT_TRUE(windowtest::LoadUiObjects(screen, error)) << error;
    // The picture in stream order is the reference, taken from the same objects with only this
    // switch changed.
    renderer_.ui().plainFirst(false);
    const Picture inOrder = Draw();
    EXPECT_EQ(renderer_.uiDrawCalls(), 1);
    renderer_.ui().plainFirst(true);
    const Picture first = Draw();
    // Moving the red block ahead would put it under the coin, and moving the last one would put it
    // under the label's text.
    EXPECT_EQ(renderer_.ui().plainQuads(), 1) << "the wide block alone: the others cover what was drawn before";
    // The wide block now goes in a draw ahead of the rest, where the order of the stream needed
    // just one.
    EXPECT_EQ(renderer_.uiDrawCalls(), 2);
    int differ = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) differ += Distance(first.at(x, y), inOrder.at(x, y)) != 0;
    // No allowance for rounding: nothing drawn before the wide block touches its pixels, so
    // drawing it earlier must give the very same values.
    EXPECT_EQ(differ, 0) << "pixels unlike the picture drawn in order";
    // Two equal pictures could both lack the block, so its colour is checked too: 0.6 x 255 = 153
    // and 0.2 x 255 = 51. Row 900 is below the blue block, which ends at 885.
    EXPECT_LE(Distance(first.at(270, 900), {0, 153, 51}), 3) << "the wide block, clear of the label";
}

}  // namespace
