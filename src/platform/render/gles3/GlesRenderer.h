#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GlesUiPass;

// Draws RenderWorld with OpenGL ES 3.0 into the current context's default framebuffer: opaque
// meshes batched by mesh and mode (one instanced draw per batch) front to back, the background
// behind them, then transparent meshes back to front, then trails and particles, each kind in
// one draw, then the UI of every canvas over all of it (GlesUiPass; a backdrop of plain colour
// over the whole screen is not blended over it but drawn into the scene's colours).
// The same code runs on desktop GL ES and on Android.
class GlesRenderer {
public:
    GlesRenderer();
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Needs a current GL ES 3.0 context. Compiles the shaders and makes the shared buffers.
    // Edges are smoothed as autoAntialias() picks.
    bool Init(std::string& error);
    // Multisampling where a GPU draws; software rasterisers would pay for it in every frame,
    // so they get the post pass instead.
    void autoAntialias();
    // Samples per pixel: 0 or 1 draws without multisampling, more through a multisampled
    // framebuffer resolved at the end of the frame. -1 picks as autoAntialias does.
    void multisample(int samples);
    int multisample() const;
    // Without multisampling: the scene (not the UI) drawn into a texture, copied into the
    // window, and its edges smoothed by a pass over the meshes' part of the screen. Off:
    // straight into the window, every pixel exactly one object's colour.
    void postAntialias(bool on);
    bool postAntialias() const;
    // Where the scene goes through that texture (a software rasteriser, or the post pass), it is
    // drawn at `scale` of the window's size across and down and scaled up in its copy into the
    // window; the UI is drawn at the window's own size over it. 0 (the default): as large as
    // RenderScale::Cap allows for the window. Ignored where the scene is drawn straight into the
    // window or multisampled.
    void sceneScale(float scale);
    float sceneScale() const;
    // The size the scene was drawn at in the last frame.
    void sceneSize(int& width, int& height) const;
    // Draws one frame into a viewport of width x height pixels and counts its draw calls into
    // RenderWorld::drawCalls(). Allocates nothing once the scene's meshes are uploaded.
    void Draw(int width, int height);
    // Waits until the GPU has drawn everything asked of it (benchmarks).
    void Finish();
    // Reads back the frame drawn last into top-down 24-bit RGB (before the swap).
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb, std::string& error);
    // Frees the GPU objects; the context must still be current.
    void Shutdown();

    // Drawn in the last frame, for benchmarks.
    int instancesDrawn() const;
    int batchesDrawn() const;
    // The UI's share of the last frame: its draws (within drawCalls), quads, texts laid out.
    int uiDrawCalls() const;
    int uiQuads() const;
    int uiTextLayouts() const;
    GlesUiPass& ui();
    double uiCoveredPixels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
