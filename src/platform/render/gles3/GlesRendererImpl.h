#pragma once
// The GL ES renderer's state, shared by the files of its passes.
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshEdges.h"
#include "platform/render/gles3/GlesMath.h"
#include "platform/render/gles3/GlesRenderer.h"
#include "platform/render/gles3/GlesStream.h"
#include "platform/render/gles3/GlesUiPass.h"

namespace platform {

struct Bounds;
class Camera;
class Material;
class Mesh;
class MeshRenderer;

namespace gles {

struct Instance {
    float row[3][4];  // world = rows * (local, 1)
    float color[4];
};

struct SimpleVertex {
    float pos[3];
    float color[4];
};

enum : uint8_t { kOpaque = 0, kUnlit = 1, kTransparent = 2 };

struct Item {
    MeshRenderer* renderer;  // this frame only
    const Mesh* mesh;
    uint8_t pass;
    bool edges;  // its edges are smoothed: this frame is, and it is not wholly past the end of the fog
    float depth;
    Instance instance;
};

struct Batch {
    uint32_t gpu;  // mesh table slot
    uint8_t pass;
    int first;  // into the instance buffer
    int count;
    float depth;  // of its nearest instance
};

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // Its edges in the renderer's list, made when a smoothed frame first shows this version.
    uint32_t edgesFirst = 0, edgesCount = 0;
    uint64_t edgesVersion = 0;
};

struct EdgeVertex {
    float x, y;    // window pixels
    float across;  // signed distance from the edge, in pixels across it
    float axis;    // 1: across is x, 0: across is y
};

struct Program {
    GLuint id = 0;
    // Made when first drawn with (Impl::Ready) where a frame may not need it; given up on for
    // good if the driver refuses it.
    const char* vs = nullptr;
    const char* fs = nullptr;
    bool failed = false;
    GLint viewProj = -1, camPos = -1, lightDir = -1, lightColor = -1, ambient = -1, unlit = -1, opaque = -1;
    GLint bgTop = -1, bgBottom = -1, viewportH = -1, fog = -1, texel = -1, flipY = -1, flipH = -1, screen = -1;
    GLint dim = -1, flip = -1, outFlip = -1, outFlipH = -1;
};

bool Link(Program& p, const char* vs, const char* fs, std::string& error);

}  // namespace gles

struct GlesRenderer::Impl {
    bool ready = false;
    gles::Program mesh, simple, background, edge, skyFill, scale;
    GLuint emptyVao = 0;
    GLuint edgeVao = 0;
    GlesStream edgeVbo;
    std::vector<gles::EdgeVertex> edgeVerts;
    // The edges of the meshes shown, one after another; when full it starts again, and the
    // meshes shown after that make theirs anew.
    std::vector<MeshEdges::Edge> edgeList;
    MeshEdges edgeBuilder;
    GlesStream instanceVbo;
    GLuint instanceBuffer = 0;  // this frame's
    GLuint simpleVao = 0;
    GlesStream simpleVbo, simpleIbo;

    std::vector<gles::GpuMesh> meshes;  // slot = Mesh::gpuHandle - 1
    std::vector<uint32_t> freeSlots;
    uint64_t frames = 0;

    std::vector<gles::Item> items;
    std::vector<gles::Instance> instances;
    std::vector<gles::Batch> batches;
    std::vector<gles::SimpleVertex> simpleVerts;
    std::vector<uint32_t> simpleIndices;
    int lastWidth = 0, lastHeight = 0;
    int instancesDrawn = 0, batchesDrawn = 0;

    // Multisampled target, resolved into the window at the end of each frame.
    int samples = 0, autoSamples = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0;
    bool msaaChecked = false;  // the first resolve into the window worked
    // Without multisampling: the scene drawn into a texture, then the post pass into the window.
    bool postAa = false, autoPostAa = false;
    // A software rasteriser draws the scene by way of the texture even without the smoothing:
    // the sky's fill and the blit into the window are the cheap way to lay down its pixels.
    bool viaTexture = false, smoothFrame = false;
    GLuint postFbo = 0, skyFbo = 0, postColor = 0, postDepth = 0;
    // Where the scene is smaller than the window: its copy with the edges smoothed at its own
    // size, before it is scaled up (smoothing the scaled-up picture would trace its steps).
    GLuint smoothFbo = 0, smoothColor = 0;
    int postWidth = 0, postHeight = 0;
    // The scene's size this frame (the window's, or smaller in the texture); 0: as the cap allows.
    float sceneScale = 0;
    int sceneWidth = 0, sceneHeight = 0;
    enum class Target { Window, Multisampled, Texture };
    void ReleaseTarget();
    void ReleasePost();
    Target BindTarget(int width, int height);
    bool BindPost(int width, int height);
    void Resolve(int width, int height);
    int PostPass(int width, int height);
    bool BindSmooth();
    int DrawEdges(int width, int height, bool upsideDown);

    // Per-frame look. Into the texture the scene is drawn upside down (drawViewProj): the
    // window's rows run top down, and a blit that turns it over is a plain copy of rows, where an
    // upright one costs a software rasteriser a pass over every pixel. The smoothing reads the
    // texture where each window pixel lies in it and works there.
    gles::Mat4 viewProj, drawViewProj;
    bool flipY = false;
    Vector3 camPos, camRight, camUp, camForward;
    Color bgTop, bgBottom;
    int viewportH = 1;

    GlesUiPass ui;
    int uiDrawCalls = 0;
    // What the UI's backdrops do to the scene under them this frame, drawn in rather than over it.
    GlesUiPass::Dim dim;

    // The passes of one frame, in order.
    void BeginView(const Camera& cam, int width, int height, bool flip);
    [[nodiscard]] bool PastFog(const Bounds& b, const float (&rows)[3][4]) const;
    void AddEdges(const gles::Item& item, float width, float height);
    void AddEdgeQuad(float x0, float y0, float x1, float y1);
    const Material* CollectItems();
    bool BeginBackground(const Material* backgroundMat, const Camera& cam, bool post);
    bool drawSky = false;
    int SkyPass();
    int SkyFill();
    int MeshPass(bool sky);
    int EffectsPass();
    void BlendFunc() const;

    bool Ready(gles::Program& p);
    uint32_t Upload(MeshRenderer& r);
    void CollectGarbage();
    void SetShared(const gles::Program& p) const;
    size_t BuildBatches();
    void BuildTrails();
    void BuildParticles();
};

}  // namespace platform
