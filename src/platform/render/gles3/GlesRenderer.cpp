/*
 * Sets up the GL ES renderer, runs its frames and hands a finished frame back as pixels. Init
 * links the programs, makes the shared buffers and picks how edges are smoothed by whether the
 * driver rasterises in software. Draw then fixes the order of each frame's passes, which hand each
 * other their results through the fields of one shared Impl: the target, the camera matrices, the
 * background colours and the batches. Init has to succeed first, since Draw, Finish, ReadPixels
 * and Shutdown check the ready flag it sets last.
 */
#include "platform/render/gles3/GlesRendererImpl.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles3/GlesSceneShaders.h"
#include "platform/render/gles3/GlesShader.h"

namespace platform {

using namespace gles;

namespace gles {

// One Program struct serves shaders with different uniforms. A name the program lacks gives
// location -1, and GL silently ignores a glUniform call on -1, so shared setters such as SetShared
// need not ask which uniforms exist.
bool Link(Program& p, const char* vs, const char* fs, std::string& error) {
    p.id = LinkShaderProgram(vs, fs, "scene", error);
    if (!p.id) return false;
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.camPos = glGetUniformLocation(p.id, "uCamPos");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.unlit = glGetUniformLocation(p.id, "uUnlit");
    p.opaque = glGetUniformLocation(p.id, "uOpaque");
    p.texel = glGetUniformLocation(p.id, "uTexel");
    p.bgTop = glGetUniformLocation(p.id, "uBgTop");
    p.bgBottom = glGetUniformLocation(p.id, "uBgBottom");
    p.viewportH = glGetUniformLocation(p.id, "uViewportH");
    p.flipY = glGetUniformLocation(p.id, "uFlipY");
    p.flipH = glGetUniformLocation(p.id, "uFlipH");
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.fog = glGetUniformLocation(p.id, "uFog");
    p.dim = glGetUniformLocation(p.id, "uDim");
    p.flip = glGetUniformLocation(p.id, "uFlip");
    p.outFlip = glGetUniformLocation(p.id, "uOutFlip");
    p.outFlipH = glGetUniformLocation(p.id, "uOutFlipH");
    return true;
}

}  // namespace gles

// Links on first use and keeps the answer either way: a linked program returns at once, and a
// refused one is not compiled again every frame. The error text is dropped, so the caller just
// skips its draw.
bool GlesRenderer::Impl::Ready(Program& p) {
    if (p.id) return true;
    if (p.failed || !p.vs) return false;
    std::string error;
    if (!Link(p, p.vs, p.fs, error)) {
        p.failed = true;
        return false;
    }
    // The sampler is set once here because a uniform's value stays with its program. This changes
    // the program in use, so SkyFill and SkyPass call glUseProgram after Ready, not before.
    if (const GLint scene = glGetUniformLocation(p.id, "uScene"); scene >= 0) {
        glUseProgram(p.id);
        glUniform1i(scene, 0);
    }
    return true;
}

GlesRenderer::GlesRenderer() : impl_(std::make_unique<Impl>()) {}
GlesRenderer::~GlesRenderer() = default;

int GlesRenderer::instancesDrawn() const { return impl_->instancesDrawn; }
int GlesRenderer::multisample() const { return impl_->samples; }

void GlesRenderer::multisample(int samples) {
    Impl& s = *impl_;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // A negative count takes the automatic one, then the driver's limit caps it: 8 asked where the
    // limit is 4 gives 4.
    s.samples = std::min(samples < 0 ? s.autoSamples : samples, static_cast<int>(most));
    if (s.samples <= 1) s.ReleaseTarget();
}

void GlesRenderer::postAntialias(bool on) {
    Impl& s = *impl_;
    s.postAa = on;
    if (!on) s.ReleasePost();
}
bool GlesRenderer::postAntialias() const { return impl_->postAa; }
// Kept within 0 to 1, with 0 standing for the automatic size: 1.5 becomes 1, 0.5 stays, and -2
// becomes 0.
void GlesRenderer::sceneScale(float scale) { impl_->sceneScale = scale > 0 ? std::min(scale, 1.f) : 0.f; }
float GlesRenderer::sceneScale() const { return impl_->sceneScale; }
void GlesRenderer::sceneSize(int& width, int& height) const {
    width = impl_->sceneWidth;
    height = impl_->sceneHeight;
}
void GlesRenderer::autoAntialias() {
    multisample(-1);
    postAntialias(impl_->autoPostAa);
}
int GlesRenderer::batchesDrawn() const { return impl_->batchesDrawn; }
int GlesRenderer::uiDrawCalls() const { return impl_->uiDrawCalls; }
int GlesRenderer::uiQuads() const { return impl_->ui.quads(); }
int GlesRenderer::uiTextLayouts() const { return impl_->ui.textLayouts(); }
GlesUiPass& GlesRenderer::ui() { return impl_->ui; }
double GlesRenderer::uiCoveredPixels() const { return impl_->ui.coveredPixels(); }

bool GlesRenderer::Init(std::string& error) {
    Impl& s = *impl_;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which a std::string must not be built from.
    const std::string name = renderer ? renderer : "";
    bool software = false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
        software = software || name.find(soft) != std::string::npos;
    // Each link costs the start a few milliseconds: the sky of the path this GPU takes and the
    // scaled copy are made when first drawn.
    s.background.vs = kBackgroundVS;
    s.background.fs = kBackgroundFS;
    s.skyFill.vs = kSkyFillVS;
    s.skyFill.fs = kSkyFillFS;
    s.scale.vs = kScaleVS;
    s.scale.fs = kScaleFS;
    if (!Link(s.mesh, kMeshVS, kColorFS, error)) return false;
    if (!Link(s.simple, kSimpleVS, kColorFS, error)) return false;
    if (!Link(s.edge, kEdgeVS, kEdgeFS, error)) return false;
    if (!Link(software ? s.skyFill : s.background, software ? kSkyFillVS : kBackgroundVS,
              software ? kSkyFillFS : kBackgroundFS, error))
        return false;
    // The edge program is linked directly, not through Ready, so its sampler is pointed at texture
    // unit 0 here.
    glUseProgram(s.edge.id);
    glUniform1i(glGetUniformLocation(s.edge.id, "uScene"), 0);
    glUseProgram(0);
    // Has no attribute arrays enabled, for the draws that work out their corners from gl_VertexID
    // alone.
    glGenVertexArrays(1, &s.emptyVao);
    glGenVertexArrays(1, &s.edgeVao);
    glBindVertexArray(s.edgeVao);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    s.edgeVbo.Init();
    s.edgeVerts.reserve(6 * 4096);
    s.edgeList.reserve(32768);
    s.edgeBuilder.Reserve(16384);
    s.instanceVbo.Init();
    glGenVertexArrays(1, &s.simpleVao);
    s.simpleVbo.Init();
    s.simpleIbo.Init();
    glBindVertexArray(s.simpleVao);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);

    // This sets capacity, not size: a scene within these counts fills the lists without allocating
    // during a frame.
    s.items.reserve(2048);
    s.instances.reserve(2048);
    s.batches.reserve(256);
    s.simpleVerts.reserve(8192);
    s.simpleIndices.reserve(12288);
    s.meshes.reserve(256);

    // A GPU gets 4 samples and no post pass, a software rasteriser the reverse. These must be set
    // before autoAntialias below, which reads them.
    s.autoSamples = software ? 0 : 4;
    s.autoPostAa = software;
    s.viaTexture = software;
    if (!s.ui.Init(error)) return false;
    s.ready = true;
    autoAntialias();
    return true;
}

void GlesRenderer::Shutdown() {
    Impl& s = *impl_;
    if (!s.ready) return;
    s.ui.Shutdown();
    for (GpuMesh& m : s.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        // A handle is the slot plus one, so a live mesh still holding 3 would point at slot 2 of a
        // table about to be emptied. The owner is a weak pointer because the mesh may already be
        // gone.
        if (auto owner = m.owner.lock()) owner->gpuHandle = 0;
    }
    s.meshes.clear();
    s.freeSlots.clear();
    glDeleteProgram(s.mesh.id);
    glDeleteProgram(s.simple.id);
    glDeleteProgram(s.background.id);
    glDeleteProgram(s.edge.id);
    glDeleteProgram(s.skyFill.id);
    glDeleteProgram(s.scale.id);
    for (Program* p : {&s.mesh, &s.simple, &s.background, &s.edge, &s.skyFill, &s.scale}) {
        // A zero id makes Ready link again instead of using a deleted program, and clearing the
        // flag gives a refused one another try.
        p->id = 0;
        p->failed = false;
    }
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteVertexArrays(1, &s.edgeVao);
    s.edgeVbo.Shutdown();
    glDeleteVertexArrays(1, &s.simpleVao);
    s.instanceVbo.Shutdown();
    s.simpleVbo.Shutdown();
    s.simpleIbo.Shutdown();
    s.ReleaseTarget();
    s.ReleasePost();
    s.ready = false;
}

// One frame, pass by pass: the target, then (with a camera) the opaque meshes front to back,
// the sky behind them, transparent meshes and the effects, then the post pass where there is
// one, the UI over all of it, then the resolve of a multisampled target.
void GlesRenderer::Draw(int width, int height) {
    Impl& s = *impl_;
    // Reset before the early return, so a skipped frame reports zero. MeshPass also adds to
    // instancesDrawn rather than setting it.
    s.instancesDrawn = s.batchesDrawn = 0;
    s.uiDrawCalls = 0;
    s.lastWidth = width;
    s.lastHeight = height;
    if (!s.ready || width <= 0 || height <= 0) {
        RenderWorld::drawCalls(0);
        return;
    }
    if (++s.frames % 300 == 0) s.CollectGarbage();
    Camera* cam = Camera::main();
    // The UI is laid out first: a backdrop over the whole screen is folded into the scene.
    s.dim = s.ui.Prepare(width, height);
    const Impl::Target target = s.BindTarget(width, height);
    glViewport(0, 0, s.sceneWidth, s.sceneHeight);
    // glClear obeys the write masks, and MeshPass can end with depth writes off after its sky or
    // transparent batches. Without this the next frame's depth would not be cleared.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    int calls = 0;
    if (cam) {
        const bool post = target == Impl::Target::Texture;
        // The order matters: BeginView sets flipY, which SkyFill and MeshPass read, and
        // BeginBackground sets the colours that the sky and the fog use, and clears the target.
        s.BeginView(*cam, width, height, post);
        const Material* backgroundMat = s.CollectItems();
        s.drawSky = s.BeginBackground(backgroundMat, *cam, post);
        // The sky is drawn once: here under the meshes when going through the texture, otherwise
        // inside MeshPass between the opaque and transparent batches.
        if (post && s.drawSky) calls += s.SkyFill();
        calls += s.MeshPass(s.drawSky && !post);
        calls += s.EffectsPass();
        if (post) calls += s.PostPass(width, height);
    } else {
        if (target == Impl::Target::Texture) glBindFramebuffer(GL_FRAMEBUFFER, 0);  // nothing to smooth
        // A black background put through the dim, 0 * scale + add, leaves just the added colour.
        glClearColor(s.dim.add[0], s.dim.add[1], s.dim.add[2], 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The scene may have been drawn smaller than the window, but the UI is drawn at full size.
    glViewport(0, 0, width, height);
    s.uiDrawCalls = s.ui.Draw();
    calls += s.uiDrawCalls;
    if (target == Impl::Target::Multisampled) s.Resolve(width, height);
    RenderWorld::drawCalls(calls);
}

void GlesRenderer::Impl::BeginView(const Camera& cam, int width, int height, bool flip) {
    const Transform& ct = cam.transform();
    const Quaternion camRot = ct.rotation();
    camPos = ct.position();
    camRight = camRot * Vector3::right();
    camUp = camRot * Vector3::up();
    camForward = camRot * Vector3::forward();
    // Taken from the window, not the scene's own size, so a scene drawn smaller has the right
    // proportions once scaled up.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Keeps the depth range from collapsing to nothing: near 0 and far 0 become 0.01 and 0.11.
    const float nearZ = std::max(cam.nearClipPlane, 0.01f);
    const float farZ = std::max(cam.farClipPlane, nearZ + 0.1f);
    viewProj = Multiply(Perspective(cam.fieldOfView, aspect, nearZ, farZ), View(camPos, camRot));
    drawViewProj = viewProj;
    flipY = flip;
    // Negating the row that yields clip y turns the picture over, so 0.5 lands at -0.5, while
    // viewProj stays upright. It also reverses the winding, which is why MeshPass switches
    // glFrontFace by flipY.
    if (flip)
        for (int col = 0; col < 4; ++col) drawViewProj.at(1, col) = -viewProj.at(1, col);
    viewportH = sceneHeight;
}

void GlesRenderer::Finish() {
    if (impl_->ready) glFinish();
}

bool GlesRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) {
    Impl& s = *impl_;
    if (!s.ready || s.lastWidth <= 0 || s.lastHeight <= 0) {
        error = "nothing drawn yet";
        return false;
    }
    width = s.lastWidth;
    height = s.lastHeight;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // RGBA is the one format every GL ES implementation reads back.
    std::vector<uint8_t> rgba(w * h * 4);
    // Empties errors left by earlier calls, so the check after the read reports this read alone.
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "the frame cannot be read back";
        return false;
    }
    rgb.resize(w * h * 3);
    // Turns the rows over and drops alpha: with h = 3, output row 0 comes from GL row 2 and output
    // row 2 from GL row 0.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = &rgba[(h - 1 - y) * w * 4];  // GL's first row is the bottom one
        uint8_t* dst = &rgb[y * w * 3];
        for (size_t x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return true;
}

}  // namespace platform
