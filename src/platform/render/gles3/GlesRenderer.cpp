#include "platform/render/gles3/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshEdges.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles3/GlesShader.h"
#include "platform/render/gles3/GlesStream.h"
#include "platform/render/gles3/GlesUiPass.h"

namespace platform {

namespace {

constexpr GLenum kBgra = 0x80E1;  // GL_EXT_texture_format_BGRA8888

// Meshes: per-vertex colour, flat normals, lit per vertex (faces are flat, so this is flat
// shading). How much fog a vertex gets is worked out per vertex too; the pixel only mixes
// toward the sky gradient behind it, so far objects melt into the sky exactly and a software
// rasteriser pays little per pixel.
const char* kMeshVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform float uOpaque;
uniform vec3 uFog;  // start, end, on
out vec4 vColor;
out float vFog;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // The rows hold the linear part L; inverse(transpose(L)) keeps normals right under scaling.
    vec3 n = normalize(inverse(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz)) * aNormal);
    vec3 lit = min(uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0), vec3(1.0));
    lit = mix(lit, vec3(1.0), uUnlit);
    vColor = aColor * iColor;
    vColor.rgb *= lit;
    vColor.a = max(vColor.a, uOpaque);
    vFog = uFog.z * smoothstep(uFog.x, uFog.y, distance(world, uCamPos));
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Trails and particles: coloured vertices already in world space, unlit.
const char* kSimpleVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFog;  // start, end, on
out vec4 vColor;
out float vFog;
void main() {
    vColor = aColor;
    vFog = uFog.z * smoothstep(uFog.x, uFog.y, distance(aPos, uCamPos));
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFogFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in float vFog;
uniform vec3 uBgTop;
uniform vec3 uBgBottom;
uniform float uViewportH;
uniform vec2 uFlipY;  // (1, 0), or (-1, height) where the scene is drawn upside down
uniform vec4 uDim;    // a backdrop of the UI folded in: rgb * a + rgb of it (the sky comes dimmed)
out vec4 fragColor;
void main() {
    vec3 bg = mix(uBgBottom, uBgTop, clamp((uFlipY.x * gl_FragCoord.y + uFlipY.y) / uViewportH, 0.0, 1.0));
    fragColor = vec4(mix(vColor.rgb * uDim.a + uDim.rgb, bg, vFog), vColor.a);
}
)";

// A full-screen triangle from gl_VertexID, no vertex buffer, on the far plane: drawn after the
// opaque meshes with the depth test, the sky only fills what they left uncovered.
const char* kBackgroundVS = R"(#version 300 es
out float vY;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vY = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kBackgroundFS = R"(#version 300 es
precision mediump float;
in float vY;
uniform vec3 uBgTop;
uniform vec3 uBgBottom;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBgBottom, uBgTop, clamp(vY, 0.0, 1.0)), 1.0);
}
)";

// The sky of the post pass's texture: two triangles over all of it, the gradient interpolated
// from the corners. Into a target without depth, with nothing but a colour to interpolate,
// a software rasteriser fills it by its fast span path instead of shading every pixel.
const char* kSkyFillVS = R"(#version 300 es
uniform vec3 uBgTop;
uniform vec3 uBgBottom;
out vec4 vColor;
void main() {
    int i = gl_VertexID;
    vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
    vColor = vec4(mix(uBgBottom, uBgTop, p.y), 1.0);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kSkyFillFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The smoothing where there is no multisampling: the scene, sky included, was drawn into a
// texture and copied into the window by a blit (no shading); then the edges where the meshes'
// look changes are drawn over the copy as quads two pixels across, each pixel knowing how far
// its centre lies from the edge. The one the edge runs through takes in the colour across the
// edge as much as the edge covers it there: one filtered read along the pixel's column (or row).
// The pixels of the quad the edge does not reach are left alone, and so is everything off the
// edges, at no cost.
const char* kEdgeVS = R"(#version 300 es
layout(location = 0) in vec4 aEdge;  // window pixels x, y; signed distance across; across is x (1) or y (0)
uniform vec2 uScreen;
out highp float vAcross;
flat out float vAxis;
void main() {
    vAcross = aEdge.z;
    vAxis = aEdge.w;
    gl_Position = vec4(aEdge.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kEdgeFS = R"(#version 300 es
precision highp float;
in highp float vAcross;
flat in float vAxis;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform float uFlipH;  // the scene lies upside down in its texture: its height, else 0
out vec4 fragColor;
void main() {
    // How much of this pixel lies across the edge; the read moves that far toward it.
    float cover = 0.5 - abs(vAcross);
    if (cover <= 0.0) discard;
    float step = vAcross < 0.0 ? cover : -cover;
    vec2 fc = gl_FragCoord.xy + (vAxis > 0.5 ? vec2(step, 0.0) : vec2(0.0, step));
    fragColor = vec4(textureLod(uScene, vec2(fc.x, abs(uFlipH - fc.y)) * uTexel, 0.0).rgb, 1.0);
}
)";

struct Mat4 {
    float m[16] = {};  // column-major, as GL takes it
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

// Left-handed camera space (x right, y up, z forward) to GL clip space: z = near maps to -1,
// z = far to +1, w = z. No mirroring, so clockwise faces stay clockwise on screen.
Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float f = 1.f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    p.at(2, 3) = -2.f * farZ * nearZ / (farZ - nearZ);
    p.at(3, 2) = 1.f;
    return p;
}

// Inverse of the camera's rigid transform (its scale is ignored, as the common engines do).
Mat4 View(const Vector3& pos, const Quaternion& rot) {
    const Vector3 axes[3] = {rot * Vector3::right(), rot * Vector3::up(), rot * Vector3::forward()};
    Mat4 v;
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -Vector3::Dot(axes[row], pos);
    }
    v.at(3, 3) = 1;
    return v;
}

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
    GLint viewProj = -1, camPos = -1, lightDir = -1, lightColor = -1, ambient = -1, unlit = -1, opaque = -1;
    GLint bgTop = -1, bgBottom = -1, viewportH = -1, fog = -1, texel = -1, flipY = -1, flipH = -1, screen = -1;
    GLint dim = -1;
};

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
    return true;
}

}  // namespace

struct GlesRenderer::Impl {
    bool ready = false;
    Program mesh, simple, background, edge, skyFill;
    GLuint emptyVao = 0;
    GLuint edgeVao = 0;
    GlesStream edgeVbo;
    std::vector<EdgeVertex> edgeVerts;
    // The edges of the meshes shown, one after another; when full it starts again, and the
    // meshes shown after that make theirs anew.
    std::vector<MeshEdges::Edge> edgeList;
    MeshEdges edgeBuilder;
    GlesStream instanceVbo;
    GLuint instanceBuffer = 0;  // this frame's
    GLuint simpleVao = 0;
    GlesStream simpleVbo, simpleIbo;

    std::vector<GpuMesh> meshes;  // slot = Mesh::gpuHandle - 1
    std::vector<uint32_t> freeSlots;
    uint64_t frames = 0;

    std::vector<Item> items;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<SimpleVertex> simpleVerts;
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
    // Where the game chose the post pass itself, frames larger than this go without it: on a
    // software rasteriser its reads cost more than a frame's budget at a phone's full size.
    long long postAaMaxPixels = 0;  // 0: no limit
    GLuint postFbo = 0, skyFbo = 0, postColor = 0, postDepth = 0;
    int postWidth = 0, postHeight = 0;
    enum class Target { Window, Multisampled, Texture };
    void ReleaseTarget();
    void ReleasePost();
    Target BindTarget(int width, int height);
    bool BindPost(int width, int height);
    void Resolve(int width, int height);
    int PostPass(int width, int height);

    // Per-frame look. Into the texture the scene is drawn upside down (drawViewProj): the
    // window's rows run top down, and a blit that turns it over is a plain copy of rows, where an
    // upright one costs a software rasteriser a pass over every pixel. The smoothing reads the
    // texture where each window pixel lies in it and works there.
    Mat4 viewProj, drawViewProj;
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
    void AddEdges(const Item& item, float width, float height);
    void AddEdgeQuad(float x0, float y0, float x1, float y1);
    const Material* CollectItems();
    bool BeginBackground(const Material* backgroundMat, const Camera& cam, bool post);
    bool drawSky = false;
    int SkyPass();
    int SkyFill();
    int MeshPass(bool sky);
    int EffectsPass();
    void BlendFunc() const;

    uint32_t Upload(MeshRenderer& r);
    void CollectGarbage();
    void SetShared(const Program& p) const;
    void BuildTrails();
    void BuildParticles();
};

void GlesRenderer::Impl::ReleaseTarget() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaDepth = 0;
    msaaWidth = msaaHeight = 0;
    msaaChecked = false;
}

void GlesRenderer::Impl::ReleasePost() {
    if (postFbo) glDeleteFramebuffers(1, &postFbo);
    if (skyFbo) glDeleteFramebuffers(1, &skyFbo);
    if (postColor) glDeleteTextures(1, &postColor);
    if (postDepth) glDeleteRenderbuffers(1, &postDepth);
    postFbo = skyFbo = postColor = postDepth = 0;
    postWidth = postHeight = 0;
}

// Binds where this frame's scene is drawn: the multisampled target, the post pass's texture
// (each made or resized as needed) or the window. A target the driver refuses falls back to
// the window for good. Sets whether the post pass smooths this frame.
GlesRenderer::Impl::Target GlesRenderer::Impl::BindTarget(int width, int height) {
    if (samples <= 1) {
        const bool postFits = postAaMaxPixels == 0 || static_cast<long long>(width) * height <= postAaMaxPixels;
        smoothFrame = postAa && postFits;
        if ((smoothFrame || viaTexture) && BindPost(width, height)) return Target::Texture;
        smoothFrame = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return Target::Window;
    }
    if (!msaaFbo || msaaWidth != width || msaaHeight != height) {
        ReleaseTarget();
        // A multisample resolve needs the window's own colour format.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint red = 8, green = 8, alpha = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        const GLenum format = red == 5 && green == 6 ? GL_RGB565 : alpha > 0 ? GL_RGBA8 : GL_RGB8;
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleaseTarget();
            samples = 0;  // this driver cannot: draw straight to the window from now on
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return Target::Window;
        }
        msaaWidth = width;
        msaaHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    return Target::Multisampled;
}

bool GlesRenderer::Impl::BindPost(int width, int height) {
    if (!postFbo || postWidth != width || postHeight != height) {
        ReleasePost();
        glGenFramebuffers(1, &postFbo);
        glGenTextures(1, &postColor);
        glGenRenderbuffers(1, &postDepth);
        glBindTexture(GL_TEXTURE_2D, postColor);
        // The window's own channel order where the driver has it: the copy into the window
        // is then a plain one, and the sky's fill takes the fast path.
        while (glGetError() != GL_NO_ERROR) {}
        glTexImage2D(GL_TEXTURE_2D, 0, kBgra, width, height, 0, kBgra, GL_UNSIGNED_BYTE, nullptr);
        if (glGetError() != GL_NO_ERROR)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, postDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, postDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleasePost();
            postAa = viaTexture = false;
            return false;
        }
        glGenFramebuffers(1, &skyFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postColor, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            ReleasePost();
            postAa = viaTexture = false;
            return false;
        }
        postWidth = width;
        postHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
    return true;
}

// The scene's texture into the window by a blit, which a software rasteriser does as a plain
// copy, then, if this frame is smoothed, the meshes' edges over it.
int GlesRenderer::Impl::PostPass(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, postFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, flipY ? height : 0, width, flipY ? 0 : height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // The depth of the scene is not needed once it is in the window.
    const GLenum discard = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 1, &discard);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (!smoothFrame) return 0;
    edgeVerts.clear();
    for (const Item& item : items)
        if (item.edges) AddEdges(item, static_cast<float>(width), static_cast<float>(height));
    if (edgeVerts.empty()) return 0;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, postColor);
    glUseProgram(edge.id);
    glUniform2f(edge.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform2f(edge.texel, 1.f / static_cast<float>(width), 1.f / static_cast<float>(height));
    glUniform1f(edge.flipH, flipY ? static_cast<float>(height) : 0.f);
    glBindVertexArray(edgeVao);
    edgeVbo.Write(GL_ARRAY_BUFFER, edgeVerts.data(), static_cast<GLsizeiptr>(edgeVerts.size() * sizeof(EdgeVertex)));
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(EdgeVertex), nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(edgeVerts.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return 1;
}

// The edges of one mesh that face the camera, as quads in window pixels. An edge is cut where
// it passes behind the camera.
void GlesRenderer::Impl::AddEdges(const Item& item, float width, float height) {
    const uint32_t slot = item.mesh->gpuHandle;
    if (slot == 0 || slot > meshes.size()) return;
    GpuMesh& g = meshes[slot - 1];
    if (g.edgesVersion != g.version) {
        if (edgeList.size() + item.mesh->indices.size() > edgeList.capacity()) {
            edgeList.clear();
            for (GpuMesh& other : meshes) other.edgesVersion = 0;
        }
        g.edgesFirst = static_cast<uint32_t>(edgeList.size());
        edgeBuilder.Build(*item.mesh, edgeList);
        g.edgesCount = static_cast<uint32_t>(edgeList.size()) - g.edgesFirst;
        g.edgesVersion = g.version;
    }
    const float(&r)[3][4] = item.instance.row;
    // The camera in the mesh's own space, for which side of each face it is on.
    const float c00 = r[1][1] * r[2][2] - r[1][2] * r[2][1], c01 = r[1][2] * r[2][0] - r[1][0] * r[2][2],
                c02 = r[1][0] * r[2][1] - r[1][1] * r[2][0];
    const float det = r[0][0] * c00 + r[0][1] * c01 + r[0][2] * c02;
    if (std::fabs(det) < 1e-12f) return;  // flattened to nothing
    const float inv = 1.f / det;
    const float d[3] = {camPos.x - r[0][3], camPos.y - r[1][3], camPos.z - r[2][3]};
    const float c10 = r[0][2] * r[2][1] - r[0][1] * r[2][2], c11 = r[0][0] * r[2][2] - r[0][2] * r[2][0],
                c12 = r[0][1] * r[2][0] - r[0][0] * r[2][1];
    const float c20 = r[0][1] * r[1][2] - r[0][2] * r[1][1], c21 = r[0][2] * r[1][0] - r[0][0] * r[1][2],
                c22 = r[0][0] * r[1][1] - r[0][1] * r[1][0];
    const Vector3 eye{(c00 * d[0] + c10 * d[1] + c20 * d[2]) * inv, (c01 * d[0] + c11 * d[1] + c21 * d[2]) * inv,
                      (c02 * d[0] + c12 * d[1] + c22 * d[2]) * inv};
    Mat4 model;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) model.at(row, col) = r[row][col];
    model.at(3, 3) = 1;
    const Mat4 mvp = Multiply(viewProj, model);
    auto clip = [&](const Vector3& p, float(&c)[4]) {
        for (int i = 0; i < 4; ++i) c[i] = mvp.at(i, 0) * p.x + mvp.at(i, 1) * p.y + mvp.at(i, 2) * p.z + mvp.at(i, 3);
    };
    for (uint32_t k = g.edgesFirst; k < g.edgesFirst + g.edgesCount; ++k) {
        const MeshEdges::Edge& e = edgeList[k];
        if (!MeshEdges::Seen(e, eye)) continue;
        float a[4], b[4];
        clip(e.a, a);
        clip(e.b, b);
        // In front of the near plane: z > -w.
        const float da = a[2] + a[3], db = b[2] + b[3];
        if (da <= 0 && db <= 0) continue;
        if (da < 0 || db < 0) {
            float(&out)[4] = da < 0 ? a : b;
            const float t = da / (da - db);
            for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
        }
        if (a[3] <= 1e-6f || b[3] <= 1e-6f) continue;
        const float ax = (a[0] / a[3] * 0.5f + 0.5f) * width, ay = (a[1] / a[3] * 0.5f + 0.5f) * height;
        const float bx = (b[0] / b[3] * 0.5f + 0.5f) * width, by = (b[1] / b[3] * 0.5f + 0.5f) * height;
        if ((ax < -1 && bx < -1) || (ay < -1 && by < -1) || (ax > width + 1 && bx > width + 1) ||
            (ay > height + 1 && by > height + 1))
            continue;
        AddEdgeQuad(ax, ay, bx, by);
    }
}

// A quad along the edge from (x0, y0) to (x1, y1), a pixel to each side of it across its
// steeper axis and half a pixel past its ends, carrying each corner's distance from the edge.
void GlesRenderer::Impl::AddEdgeQuad(float x0, float y0, float x1, float y1) {
    const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    // Along is the axis the edge runs on most, across the other one.
    float u0 = steep ? y0 : x0, v0 = steep ? x0 : y0, u1 = steep ? y1 : x1, v1 = steep ? x1 : y1;
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    if (u1 - u0 < 1e-3f) return;  // a point, seen end on
    const float slope = (v1 - v0) / (u1 - u0);
    u0 -= 0.5f;
    v0 -= 0.5f * slope;
    u1 += 0.5f;
    v1 += 0.5f * slope;
    const float axis = steep ? 1.f : 0.f;
    auto put = [&](float u, float v, float across) {
        edgeVerts.push_back(steep ? EdgeVertex{v, u, across, axis} : EdgeVertex{u, v, across, axis});
    };
    put(u0, v0 - 1, -1);
    put(u0, v0 + 1, 1);
    put(u1, v1 - 1, -1);
    put(u0, v0 + 1, 1);
    put(u1, v1 + 1, 1);
    put(u1, v1 - 1, -1);
}

void GlesRenderer::Impl::Resolve(int width, int height) {
    // Errors are asked for once per target only: glGetError can stall a threaded driver.
    while (!msaaChecked && glGetError() != GL_NO_ERROR) {}
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (!msaaChecked && glGetError() != GL_NO_ERROR) {
        // The driver refuses this resolve: this frame is lost, the next ones go straight to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseTarget();
        samples = 0;
        return;
    }
    msaaChecked = true;
    // Tiled GPUs need not write the samples back to memory.
    const GLenum discard[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, discard);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlesRenderer::GlesRenderer() : impl_(std::make_unique<Impl>()) {}
GlesRenderer::~GlesRenderer() = default;

int GlesRenderer::instancesDrawn() const { return impl_->instancesDrawn; }
int GlesRenderer::multisample() const { return impl_->samples; }

void GlesRenderer::multisample(int samples) {
    Impl& s = *impl_;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    s.samples = std::min(samples < 0 ? s.autoSamples : samples, static_cast<int>(most));
    if (s.samples <= 1) s.ReleaseTarget();
}

void GlesRenderer::postAntialias(bool on) {
    Impl& s = *impl_;
    s.postAa = on;
    s.postAaMaxPixels = 0;
    if (!on) s.ReleasePost();
}
bool GlesRenderer::postAntialias() const { return impl_->postAa; }
void GlesRenderer::autoAntialias() {
    multisample(-1);
    postAntialias(impl_->autoPostAa);
    impl_->postAaMaxPixels = 1'000'000;  // 540 x 960 and 720 x 1280 keep it; 1080 x 1920 does not
}
int GlesRenderer::batchesDrawn() const { return impl_->batchesDrawn; }
int GlesRenderer::uiDrawCalls() const { return impl_->uiDrawCalls; }
int GlesRenderer::uiQuads() const { return impl_->ui.quads(); }
int GlesRenderer::uiTextLayouts() const { return impl_->ui.textLayouts(); }
double GlesRenderer::uiCoveredPixels() const { return impl_->ui.coveredPixels(); }

bool GlesRenderer::Init(std::string& error) {
    Impl& s = *impl_;
    if (!Link(s.mesh, kMeshVS, kFogFS, error)) return false;
    if (!Link(s.simple, kSimpleVS, kFogFS, error)) return false;
    if (!Link(s.background, kBackgroundVS, kBackgroundFS, error)) return false;
    if (!Link(s.edge, kEdgeVS, kEdgeFS, error)) return false;
    if (!Link(s.skyFill, kSkyFillVS, kSkyFillFS, error)) return false;
    glUseProgram(s.edge.id);
    glUniform1i(glGetUniformLocation(s.edge.id, "uScene"), 0);
    glUseProgram(0);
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

    s.items.reserve(2048);
    s.instances.reserve(2048);
    s.batches.reserve(256);
    s.simpleVerts.reserve(8192);
    s.simpleIndices.reserve(12288);
    s.meshes.reserve(256);

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    bool software = false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
        software = software || name.find(soft) != std::string::npos;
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
        if (auto owner = m.owner.lock()) owner->gpuHandle = 0;
    }
    s.meshes.clear();
    s.freeSlots.clear();
    glDeleteProgram(s.mesh.id);
    glDeleteProgram(s.simple.id);
    glDeleteProgram(s.background.id);
    glDeleteProgram(s.edge.id);
    glDeleteProgram(s.skyFill.id);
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

// Uploads a mesh on first sight and again when its version moves; returns its table slot.
uint32_t GlesRenderer::Impl::Upload(MeshRenderer& r) {
    Mesh& mesh = *r.mesh;
    uint32_t slot = mesh.gpuHandle;
    // A copied Mesh carries its original's handle: only the owner may use the slot.
    if (slot == 0 || slot > meshes.size() || meshes[slot - 1].owner.lock().get() != &mesh) {
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            meshes.emplace_back();
            slot = static_cast<uint32_t>(meshes.size());
        }
        GpuMesh& g = meshes[slot - 1];
        g = GpuMesh{};
        g.owner = r.mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        using V = Mesh::Vertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<const void*>(offsetof(V, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (GLuint a = 3; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        mesh.gpuHandle = slot;
        mesh.gpuVersion = 0;
    }
    GpuMesh& g = meshes[slot - 1];
    if (mesh.gpuVersion != mesh.version() || g.version != mesh.version()) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        mesh.gpuVersion = mesh.version();
    }
    return slot;
}

// Meshes nobody holds any more (a scene's content was unloaded) give their GPU copy back.
void GlesRenderer::Impl::CollectGarbage() {
    for (size_t i = 0; i < meshes.size(); ++i) {
        GpuMesh& g = meshes[i];
        if (g.vao == 0 || !g.owner.expired()) continue;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        g = GpuMesh{};
        freeSlots.push_back(static_cast<uint32_t>(i + 1));
    }
}

void GlesRenderer::Impl::SetShared(const Program& p) const {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, drawViewProj.m);
    glUniform2f(p.flipY, flipY ? -1.f : 1.f, flipY ? static_cast<float>(viewportH) : 0.f);
    glUniform3f(p.camPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(p.bgTop, bgTop.r, bgTop.g, bgTop.b);
    glUniform3f(p.bgBottom, bgBottom.r, bgBottom.g, bgBottom.b);
    glUniform1f(p.viewportH, static_cast<float>(viewportH));
    glUniform4f(p.dim, dim.add[0], dim.add[1], dim.add[2], dim.scale);
    glUniform3f(p.fog, RenderWorld::fogStart(), std::max(RenderWorld::fogEnd(), RenderWorld::fogStart() + 0.01f),
                RenderWorld::fog() ? 1.f : 0.f);
}

// Blending "over"; the framebuffer's alpha stays 1 so a compositor never sees through it.
void GlesRenderer::Impl::BlendFunc() const {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

// Ribbons lying flat on the ground their object stands on (wheel marks), wide at the object
// and narrow and faded at the tail. Where the path runs along the object's up, they face the
// camera instead.
void GlesRenderer::Impl::BuildTrails() {
    for (TrailRenderer* t : RenderWorld::trails()) {
        const int n = t->pointCount();
        if (n < 1 || !t->isActiveAndEnabled()) continue;
        // The newest point lags the object by up to minVertexDistance: end at the object.
        const Vector3 head = t->transform().position();
        const Vector3 ground = t->transform().up();
        const bool withHead = Vector3::Distance(t->point(n - 1).position, head) > 1e-4f;
        const int count = n + (withHead ? 1 : 0);
        if (count < 2) continue;
        auto at = [&](int i) { return i < n ? t->point(i).position : head; };
        const auto base = static_cast<uint32_t>(simpleVerts.size());
        for (int i = 0; i < count; ++i) {
            const Vector3 p = at(i);
            const Vector3 along = (i + 1 < count ? at(i + 1) - p : p - at(i - 1)).normalized();
            Vector3 side = Vector3::Cross(ground, along).normalized();
            if (side == Vector3::zero()) side = Vector3::Cross(along, camPos - p).normalized();
            const float k = static_cast<float>(i) / static_cast<float>(count - 1);  // 0 tail, 1 head
            const float half = Mathf::Lerp(t->endWidth, t->startWidth, k) * 0.5f;
            side *= half;
            const Color c = t->color;
            const float a = c.a * k;
            const Vector3 l = p - side, r = p + side;
            simpleVerts.push_back({{l.x, l.y, l.z}, {c.r, c.g, c.b, a}});
            simpleVerts.push_back({{r.x, r.y, r.z}, {c.r, c.g, c.b, a}});
        }
        for (int i = 0; i + 1 < count; ++i) {
            const uint32_t v = base + static_cast<uint32_t>(i) * 2;
            simpleIndices.insert(simpleIndices.end(), {v, v + 1, v + 3, v, v + 3, v + 2});
        }
    }
}

// Camera-facing squares that shrink and fade over their life.
void GlesRenderer::Impl::BuildParticles() {
    for (ParticleSystem* ps : RenderWorld::particles()) {
        const int n = ps->liveCount();
        if (n == 0 || !ps->isActiveAndEnabled()) continue;
        const Color c = ps->startColor;
        for (int i = 0; i < n; ++i) {
            const ParticleSystem::Particle& p = ps->particles()[static_cast<size_t>(i)];
            const float life = p.life > 0 ? Mathf::Clamp01(p.age / p.life) : 1.f;
            const float half = p.size * 0.5f * (1.f - 0.5f * life);
            const float a = c.a * (life < 0.5f ? 1.f : 1.f - (life - 0.5f) * 2.f);
            const Vector3 r = camRight * half, u = camUp * half;
            const Vector3 q[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
            const auto base = static_cast<uint32_t>(simpleVerts.size());
            for (const Vector3& v : q) simpleVerts.push_back({{v.x, v.y, v.z}, {c.r, c.g, c.b, a}});
            simpleIndices.insert(simpleIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
}

// One frame, pass by pass: the target, then (with a camera) the opaque meshes front to back,
// the sky behind them, transparent meshes and the effects, then the post pass where there is
// one, the UI over all of it, then the resolve of a multisampled target.
void GlesRenderer::Draw(int width, int height) {
    Impl& s = *impl_;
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
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    int calls = 0;
    if (cam) {
        const bool post = target == Impl::Target::Texture;
        s.BeginView(*cam, width, height, post);
        const Material* backgroundMat = s.CollectItems();
        s.drawSky = s.BeginBackground(backgroundMat, *cam, post);
        if (post && s.drawSky) calls += s.SkyFill();
        calls += s.MeshPass(s.drawSky && !post);
        calls += s.EffectsPass();
        if (post) calls += s.PostPass(width, height);
    } else {
        if (target == Impl::Target::Texture) glBindFramebuffer(GL_FRAMEBUFFER, 0);  // nothing to smooth
        glClearColor(s.dim.add[0], s.dim.add[1], s.dim.add[2], 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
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
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearZ = std::max(cam.nearClipPlane, 0.01f);
    const float farZ = std::max(cam.farClipPlane, nearZ + 0.1f);
    viewProj = Multiply(Perspective(cam.fieldOfView, aspect, nearZ, farZ), View(camPos, camRot));
    drawViewProj = viewProj;
    flipY = flip;
    if (flip)
        for (int col = 0; col < 4; ++col) drawViewProj.at(1, col) = -viewProj.at(1, col);
    viewportH = height;
}

// Wholly past the end of the fog, every vertex of the mesh whose box `rows` place is the sky's
// colour: it has no edge to smooth.
bool GlesRenderer::Impl::PastFog(const Bounds& b, const float (&rows)[3][4]) const {
    if (!RenderWorld::fog()) return false;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const float local[3] = {b.center.x + ((corner & 1) ? b.extents.x : -b.extents.x),
                                b.center.y + ((corner & 2) ? b.extents.y : -b.extents.y),
                                b.center.z + ((corner & 4) ? b.extents.z : -b.extents.z)};
        for (int i = 0; i < 3; ++i) {
            const float w = rows[i][0] * local[0] + rows[i][1] * local[1] + rows[i][2] * local[2] + rows[i][3];
            lo[i] = corner == 0 ? w : std::min(lo[i], w);
            hi[i] = corner == 0 ? w : std::max(hi[i], w);
        }
    }
    const float cam[3] = {camPos.x, camPos.y, camPos.z};
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = std::max({0.f, lo[i] - cam[i], cam[i] - hi[i]});
        d2 += d * d;
    }
    const float end = std::max(RenderWorld::fogEnd(), RenderWorld::fogStart() + 0.01f);
    return d2 > end * end;
}

// What there is to draw; returns the background material, whose tint becomes the sky.
const Material* GlesRenderer::Impl::CollectItems() {
    const Material* backgroundMat = nullptr;
    items.clear();
    for (MeshRenderer* r : RenderWorld::renderers()) {
        if (!r->visible()) continue;
        const Material* mat = r->drawMaterial();
        const Material::Mode mode = mat ? mat->mode : Material::Mode::Opaque;
        if (mode == Material::Mode::Background) {
            if (!backgroundMat) backgroundMat = mat;
            continue;
        }
        if (r->mesh->indices.empty()) continue;
        const Transform& t = r->transform();
        const Quaternion q = t.rotation();
        const Vector3 p = t.position(), sc = t.lossyScale();
        const Vector3 ax = q * Vector3::right() * sc.x, ay = q * Vector3::up() * sc.y,
                      az = q * Vector3::forward() * sc.z;
        Item item{};
        item.renderer = r;
        item.mesh = r->mesh.get();
        item.pass = mode == Material::Mode::Transparent ? kTransparent
                    : mode == Material::Mode::Unlit     ? kUnlit
                                                        : kOpaque;
        const Vector3 center = t.TransformPoint(r->mesh->bounds().center);
        item.depth = Vector3::Dot(center - camPos, camForward);
        const float rows[3][4] = {{ax.x, ay.x, az.x, p.x}, {ax.y, ay.y, az.y, p.y}, {ax.z, ay.z, az.z, p.z}};
        std::copy(&rows[0][0], &rows[0][0] + 12, &item.instance.row[0][0]);
        const Color c = mat ? mat->color() : Color::white();
        item.instance.color[0] = c.r;
        item.instance.color[1] = c.g;
        item.instance.color[2] = c.b;
        item.instance.color[3] = c.a;
        item.edges = smoothFrame && !PastFog(r->mesh->bounds(), rows);
        items.push_back(item);
    }
    return backgroundMat;
}

// The sky's colours and the clear. True when there is a sky to draw; into the post pass's
// texture it fills the colour first, so only depth is cleared.
bool GlesRenderer::Impl::BeginBackground(const Material* backgroundMat, const Camera& cam, bool post) {
    if (backgroundMat) {
        const Color tint =
            backgroundMat->HasProperty("_TintColor") ? backgroundMat->GetColor("_TintColor") : backgroundMat->color();
        // The tint itself at the top, a lighter haze toward the horizon below.
        bgTop = tint;
        bgBottom = Color::Lerp(tint, Color::white(), 0.35f);
    } else {
        bgTop = bgBottom = cam.backgroundColor;
    }
    for (Color* c : {&bgTop, &bgBottom}) {
        c->r = c->r * dim.scale + dim.add[0];
        c->g = c->g * dim.scale + dim.add[1];
        c->b = c->b * dim.scale + dim.add[2];
    }
    glClearColor(bgTop.r, bgTop.g, bgTop.b, 1);
    glClear(backgroundMat && post ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return backgroundMat != nullptr;
}

// The post pass's texture filled with the gradient through the target that has no depth; the
// scene then goes over it.
int GlesRenderer::Impl::SkyFill() {
    glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyFill.id);
    // Upside down where the scene that goes over it is.
    const Color& top = flipY ? bgBottom : bgTop;
    const Color& bottom = flipY ? bgTop : bgBottom;
    glUniform3f(skyFill.bgTop, top.r, top.g, top.b);
    glUniform3f(skyFill.bgBottom, bottom.r, bottom.g, bottom.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
    return 1;
}

// The gradient where no opaque mesh is: depth-tested on the far plane, writing no depth.
int GlesRenderer::Impl::SkyPass() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // the full-screen triangle winds counter-clockwise
    glUseProgram(background.id);
    glUniform3f(background.bgTop, bgTop.r, bgTop.g, bgTop.b);
    glUniform3f(background.bgBottom, bgBottom.r, bgBottom.g, bgBottom.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return 1;
}

// Opaque and unlit meshes grouped by mesh (one instanced draw per batch), the batches nearest
// first and each batch's instances front to back, so hidden pixels fail the depth test before
// they are shaded; then the sky; then transparent meshes back to front.
int GlesRenderer::Impl::MeshPass(bool sky) {
    int calls = 0;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if ((a.pass == kTransparent) != (b.pass == kTransparent)) return b.pass == kTransparent;
        if (a.pass == kTransparent) return a.depth > b.depth;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        if (a.pass != b.pass) return a.pass < b.pass;
        return a.depth < b.depth;
    });
    instances.clear();
    batches.clear();
    size_t opaqueBatches = 0;
    for (size_t i = 0; i < items.size();) {
        const Item& first = items[i];
        const uint32_t gpu = Upload(*first.renderer);
        Batch b{gpu, first.pass, static_cast<int>(instances.size()), 0, first.depth};
        size_t j = i;
        for (; j < items.size() && items[j].mesh == first.mesh && items[j].pass == first.pass; ++j) {
            instances.push_back(items[j].instance);
            ++b.count;
        }
        // Transparent ones are each their own batch unless the same mesh follows in depth order.
        if (first.pass != kTransparent) ++opaqueBatches;
        batches.push_back(b);
        i = j;
    }
    // std::sort, not stable_sort: that one takes a buffer from the heap every frame.
    std::sort(
        batches.begin(), batches.begin() + static_cast<std::ptrdiff_t>(opaqueBatches),
        [](const Batch& a, const Batch& b) { return a.depth != b.depth ? a.depth < b.depth : a.first < b.first; });
    instanceBuffer = instanceVbo.Write(GL_ARRAY_BUFFER, instances.data(),
                                       static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(flipY ? GL_CCW : GL_CW);  // clockwise seen from outside is the front (Mesh); upside down it turns
    BlendFunc();

    Vector3 lightDir{0.3f, -0.8f, 0.5f};
    Color lightColor{0.75f, 0.73f, 0.7f, 1};
    for (Light* l : RenderWorld::lights()) {
        if (!l->isActiveAndEnabled()) continue;
        lightDir = l->transform().forward();
        lightColor = l->color * l->intensity;
        break;
    }
    lightDir = lightDir.normalized();
    const Color amb = RenderWorld::ambientLight();
    auto drawBatches = [&](size_t from, size_t to) {
        if (from >= to) return;
        glEnable(GL_CULL_FACE);
        SetShared(mesh);
        glUniform3f(mesh.lightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(mesh.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(mesh.ambient, amb.r, amb.g, amb.b);
        int pass = -1;
        for (size_t k = from; k < to; ++k) {
            const Batch& b = batches[k];
            if (b.pass != pass) {
                pass = b.pass;
                glUniform1f(mesh.unlit, pass == kUnlit ? 1.f : 0.f);
                glUniform1f(mesh.opaque, pass == kTransparent ? 0.f : 1.f);
                if (pass == kTransparent) {
                    glEnable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            const GpuMesh& g = meshes[b.gpu - 1];
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            const size_t base = static_cast<size_t>(b.first) * sizeof(Instance);
            for (GLuint a = 0; a < 4; ++a)
                glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
            ++calls;
            instancesDrawn += b.count;
        }
    };
    drawBatches(0, opaqueBatches);
    if (sky) calls += SkyPass();
    drawBatches(opaqueBatches, batches.size());
    batchesDrawn = static_cast<int>(batches.size());
    return calls;
}

// Trails, then particles.
int GlesRenderer::Impl::EffectsPass() {
    int calls = 0;
    // Trails, then particles: blended, depth-tested, never writing depth, seen from both sides.
    simpleVerts.clear();
    simpleIndices.clear();
    BuildTrails();
    const size_t trailIndices = simpleIndices.size();
    BuildParticles();
    if (!simpleIndices.empty()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        SetShared(simple);
        glBindVertexArray(simpleVao);
        // Marks lie on the very surface they were drawn on: always win the depth tie.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -4.f);
        BlendFunc();
        simpleVbo.Write(GL_ARRAY_BUFFER, simpleVerts.data(),
                        static_cast<GLsizeiptr>(simpleVerts.size() * sizeof(SimpleVertex)));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SimpleVertex),
                              reinterpret_cast<const void*>(offsetof(SimpleVertex, pos)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SimpleVertex),
                              reinterpret_cast<const void*>(offsetof(SimpleVertex, color)));
        simpleIbo.Write(GL_ELEMENT_ARRAY_BUFFER, simpleIndices.data(),
                        static_cast<GLsizeiptr>(simpleIndices.size() * sizeof(uint32_t)));
        if (trailIndices > 0) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(trailIndices), GL_UNSIGNED_INT, nullptr);
            ++calls;
        }
        if (simpleIndices.size() > trailIndices) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(simpleIndices.size() - trailIndices), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(trailIndices * sizeof(uint32_t)));
            ++calls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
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
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "the frame cannot be read back";
        return false;
    }
    rgb.resize(w * h * 3);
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
