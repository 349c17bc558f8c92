#include "platform/render/gles3/GlesUiPass.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <vector>

#include "platform/device/stb/PngFile.h"
#include "platform/render/gles3/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiMeshBuilder.h"

namespace platform {

namespace {

const char* kUiVS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot + 0.5);
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Everything is premultiplied: the atlas on upload, glyph coverage by its swizzle, colours by
// the mesh builder.
const char* kUiFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
out vec4 fragColor;
void main() {
    vec4 t;
    if (vSlot == 0) t = texture(uTex0, vUv);
    else if (vSlot == 1) t = texture(uTex1, vUv);
    else if (vSlot == 2) t = texture(uTex2, vUv);
    else t = texture(uTex3, vUv);
    fragColor = t * vColor;
}
)";

GLuint CompileUi(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("UI shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void StreamUi(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        while (capacity < bytes) capacity = capacity ? capacity * 2 : 64 * 1024;
    }
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

}  // namespace

struct GlesUiPass::Impl {
    bool ready = false;
    GLuint program = 0;
    GLint screen = -1;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vboCapacity = 0, iboCapacity = 0;
    GLuint white = 0;
    struct AtlasTex {
        GLuint texture = 0;
        int version = 0;
        bool failed = false;
    };
    std::vector<AtlasTex> atlases;
    GlyphAtlas glyphs;
    UiMeshBuilder mesh;
    std::vector<uint8_t> pixels;
};

GlesUiPass::GlesUiPass() : impl_(std::make_unique<Impl>()) {}
GlesUiPass::~GlesUiPass() = default;

int GlesUiPass::quads() const { return static_cast<int>(impl_->mesh.indices.size() / 6); }
int GlesUiPass::textLayouts() const { return impl_->mesh.textLayouts; }

bool GlesUiPass::Init(std::string& error) {
    Impl& s = *impl_;
    GLuint v = CompileUi(GL_VERTEX_SHADER, kUiVS, error);
    if (!v) return false;
    GLuint f = CompileUi(GL_FRAGMENT_SHADER, kUiFS, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    s.program = glCreateProgram();
    glAttachShader(s.program, v);
    glAttachShader(s.program, f);
    glLinkProgram(s.program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "UI shaders do not link";
        return false;
    }
    s.screen = glGetUniformLocation(s.program, "uScreen");
    glUseProgram(s.program);
    for (int i = 0; i < UiMeshBuilder::kSlots; ++i) {
        const char name[] = {'u', 'T', 'e', 'x', static_cast<char>('0' + i), 0};
        glUniform1i(glGetUniformLocation(s.program, name), i);
    }
    glUseProgram(0);

    using V = UiMeshBuilder::Vertex;
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, slot)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBindVertexArray(0);

    const uint8_t texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    s.ready = true;
    return true;
}

void GlesUiPass::Shutdown() {
    Impl& s = *impl_;
    if (!s.ready) return;
    s.glyphs.Shutdown();
    for (auto& a : s.atlases)
        if (a.texture) glDeleteTextures(1, &a.texture);
    s.atlases.clear();
    glDeleteTextures(1, &s.white);
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    glDeleteVertexArrays(1, &s.vao);
    glDeleteProgram(s.program);
    s.vboCapacity = s.iboCapacity = 0;
    s.ready = false;
}

int GlesUiPass::Draw(int width, int height) {
    Impl& s = *impl_;
    if (!s.ready) return 0;
    Canvas::LayoutAll(width, height);
    s.mesh.Build(Canvas::elements(), *this);
    if (s.mesh.batches.empty() || s.mesh.indices.empty()) return 0;

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplied colour; the framebuffer's alpha stays 1 for the compositor.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(s.program);
    glUniform2f(s.screen, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(s.vao);
    StreamUi(GL_ARRAY_BUFFER, s.vbo, s.vboCapacity, s.mesh.vertices.data(),
             static_cast<GLsizeiptr>(s.mesh.vertices.size() * sizeof(UiMeshBuilder::Vertex)));
    StreamUi(GL_ELEMENT_ARRAY_BUFFER, s.ibo, s.iboCapacity, s.mesh.indices.data(),
             static_cast<GLsizeiptr>(s.mesh.indices.size() * sizeof(uint32_t)));
    int calls = 0;
    for (const UiMeshBuilder::Batch& b : s.mesh.batches) {
        if (b.indexCount == 0) continue;
        for (int i = 0; i < b.textureCount; ++i) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(b.textures[i]));
        }
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return calls;
}

int GlesUiPass::AtlasTexture(int index) {
    Impl& s = *impl_;
    const auto& list = SpriteLibrary::atlases();
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    if (s.atlases.size() < list.size()) s.atlases.resize(list.size());
    Impl::AtlasTex& a = s.atlases[static_cast<size_t>(index)];
    const SpriteLibrary::Atlas& info = list[static_cast<size_t>(index)];
    if (a.texture && a.version == info.version) return static_cast<int>(a.texture);
    if (a.failed && a.version == info.version) return -1;
    a.version = info.version;
    int w = 0, h = 0;
    std::string error;
    if (!PngFile::ReadRgba(info.image, w, h, s.pixels, error) || w != info.width || h != info.height) {
        a.failed = true;
        return -1;
    }
    for (size_t i = 0; i + 3 < s.pixels.size(); i += 4) {
        const unsigned alpha = s.pixels[i + 3];
        for (size_t k = 0; k < 3; ++k) s.pixels[i + k] = static_cast<uint8_t>((s.pixels[i + k] * alpha + 127) / 255);
    }
    if (!a.texture) glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    s.pixels.clear();
    s.pixels.shrink_to_fit();
    a.failed = false;
    return static_cast<int>(a.texture);
}

int GlesUiPass::WhiteTexture() { return static_cast<int>(impl_->white); }
int GlesUiPass::Font(const std::string& path) { return impl_->glyphs.Font(path); }
UiBackend::FontMetrics GlesUiPass::Metrics(int font, int pixelSize) { return impl_->glyphs.Metrics(font, pixelSize); }
const UiBackend::Glyph* GlesUiPass::GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) {
    return impl_->glyphs.GlyphOf(font, pixelSize, outline, codepoint);
}
float GlesUiPass::Kerning(int font, int pixelSize, uint32_t left, uint32_t right) {
    return impl_->glyphs.Kerning(font, pixelSize, left, right);
}

}  // namespace platform
