#include "platform/render/gles3/GlesUiPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <future>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/render/gles3/GlesSceneShaders.h"
#include "platform/render/gles3/GlesShader.h"
#include "platform/render/gles3/GlesStream.h"
#include "platform/render/gles3/GlesUiAtlas.h"
#include "platform/render/gles3/GlesUiShaders.h"
#include "platform/render/gles3/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiMeshBuilder.h"

namespace platform {

using namespace gles;

namespace {

// What the mesh knows the shared texture by, whatever its GL name as it grows: no GL name.
constexpr int kShared = std::numeric_limits<int>::max();
// Glyphs that do not fit the fixed layers go to pages of their own, a layer each; as many as
// one frame needs, and this many more kept for screens shown before.
constexpr int kGlyphPage = kLayer;
constexpr int kGlyphPagesKept = 3;
constexpr double kWarmSecondsPerFrame = 0.002;

// Where the white block is read: its centre.
constexpr float kWhiteU = (static_cast<float>(kLayer) - kWhite * 0.5f) / static_cast<float>(kLayer);
constexpr float kWhiteV = kWhite * 0.5f / static_cast<float>(kLayer);
// Backdrops folded into what is under them, at most this many in one frame; more are drawn.
constexpr int kMostFolded = 4;
// The white block reads white up to this level; smaller ones fade.
constexpr float kWhiteLod = 2.f;
// Blocks of plain colour are drawn first, without a texture, when they cover at least this many
// pixels: on a software rasteriser reading a texel costs about 6 ns a pixel, so this saves half
// a millisecond, far more than the draw it adds (a phone's HUD banner, a panel's centre).
constexpr double kPlainPassPixels = 100000;

// The vertex layout of the UI stream, pointed at the buffer bound to GL_ARRAY_BUFFER.
void PointAttributes() {
    using V = UiMeshBuilder::Vertex;
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, r)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, lod)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, layer)));
}

}  // namespace

struct UiProgram {
    GLuint id = 0;
    GLint screen = -1, dim = -1;
    bool Link(const char* fs, std::string& error) {
        id = LinkShaderProgram(kUiVS, fs, "UI", error);
        if (!id) return false;
        screen = glGetUniformLocation(id, "uScreen");
        dim = glGetUniformLocation(id, "uDim");
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "uTex"), 0);
        glUseProgram(0);
        return true;
    }
};

// The level the shared page's filter picks for a quad's lod: 0 unfiltered between 0 and 0.5.
bool ReadsLevel0(float lod) { return lod > 0 && lod < 0.5f; }

struct GlesUiPass::Impl {
    bool ready = false;
    UiProgram general, dimmed, level0, plain;
    GLuint unfiltered = 0;  // sampler for level0
    GLuint vao = 0;
    GlesStream vbo, ibo;
    struct AtlasTex {
        GLuint texture = 0;
        int version = 0;
        bool failed = false;
        bool shared = false;               // lives in the shared page
        std::future<AtlasPixels> reading;  // begun when the index was read
        int readingVersion = 0;
    };
    std::vector<AtlasTex> atlases;
    GlyphAtlas glyphs;
    UiMeshBuilder mesh;
    std::vector<uint8_t> pixels;
    long long drawn = 0;
    int width = 0, height = 0;
    // The backdrops left out of this frame's stream, lowest first: the quad, and what the
    // quads before it are drawn with (it and every folded one above it).
    struct Folded {
        int quad = 0;
        Dim under;
    };
    Folded folded[kMostFolded];
    int foldedCount = 0;
    // This frame's order when blocks of plain colour go first: the stream's indices rearranged,
    // the quads of the mesh in it, and how many at its front are the plain ones.
    std::vector<uint32_t> order;
    std::vector<int> sequence;
    std::vector<uint8_t> moved;
    int plainQuads = 0;
    double plainPixels = 0, drawnPixels = 0;
    bool plainFirst = true;
    bool programsWarm = false;
    void FindBackdrops();
    void Arrange();
    [[nodiscard]] bool Plain(size_t quad) const;
    void Begin();
    void End();
    void WarmPrograms();
    // The GL name of a texture the mesh names.
    [[nodiscard]] GLuint Gl(int texture) const {
        return texture == kShared ? glyphs.texture() : static_cast<GLuint>(texture);
    }
};

namespace {

// `over` applied after `under`.
GlesUiPass::Dim Then(const GlesUiPass::Dim& under, const GlesUiPass::Dim& over) {
    GlesUiPass::Dim d;
    d.scale = over.scale * under.scale;
    for (int i = 0; i < 3; ++i) d.add[i] = over.scale * under.add[i] + over.add[i];
    return d;
}

}  // namespace

// The state the stream is drawn with, and the stream uploaded.
void GlesUiPass::Impl::Begin() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplied colour; the framebuffer's alpha stays 1 for the compositor.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindVertexArray(vao);
    vbo.Write(GL_ARRAY_BUFFER, mesh.vertices.data(),
              static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(UiMeshBuilder::Vertex)));
    PointAttributes();
    const std::vector<uint32_t>& indices = plainQuads ? order : mesh.indices;
    ibo.Write(GL_ELEMENT_ARRAY_BUFFER, indices.data(), static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)));
    glActiveTexture(GL_TEXTURE0);
}

void GlesUiPass::Impl::End() {
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// A driver may build each program for the state it meets at its first draw; a software
// rasteriser compiles it then, a long frame. One quad through each, before the scene covers it,
// so that the frame a screen first needs one (a panel growing in, a backdrop) is not that frame.
void GlesUiPass::Impl::WarmPrograms() {
    programsWarm = true;
    Begin();
    glBindTexture(GL_TEXTURE_2D_ARRAY, glyphs.texture());
    for (const UiProgram* p : {&general, &dimmed, &level0, &plain}) {
        glUseProgram(p->id);
        glBindSampler(0, p == &level0 ? unfiltered : 0);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
    End();
}

// Quads of the white texel over the whole screen. Their colour is premultiplied, so blending
// one over x gives rgb + (1 - alpha) * x.
void GlesUiPass::Impl::FindBackdrops() {
    foldedCount = 0;
    const auto solid = kShared;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    Dim dims[kMostFolded];
    size_t batch = 0;
    const size_t quadCount = mesh.indices.size() / 6;
    for (size_t q = 0; q < quadCount && foldedCount < kMostFolded; ++q) {
        const int index = static_cast<int>(q * 6);
        while (batch < mesh.batches.size() && index >= mesh.batches[batch].firstIndex + mesh.batches[batch].indexCount)
            ++batch;
        if (batch == mesh.batches.size()) break;
        if (mesh.batches[batch].textures[0] != solid) continue;
        const UiMeshBuilder::Vertex* v = &mesh.vertices[q * 4];
        if (v[0].x > 0 || v[0].y > 0 || v[2].x < w || v[2].y < h || v[0].lod > kWhiteLod) continue;
        bool plain = true;
        for (int k = 0; k < 4; ++k)
            plain = plain && v[k].u == kWhiteU && v[k].v == kWhiteV && v[k].layer == static_cast<float>(kWhiteLayer);
        if (!plain) continue;
        Dim& d = dims[foldedCount];
        d.scale = 1.f - static_cast<float>(v[0].a) / 255.f;
        d.add[0] = static_cast<float>(v[0].r) / 255.f;
        d.add[1] = static_cast<float>(v[0].g) / 255.f;
        d.add[2] = static_cast<float>(v[0].b) / 255.f;
        folded[foldedCount++].quad = static_cast<int>(q);
    }
    Dim above;
    for (int j = foldedCount - 1; j >= 0; --j) {
        above = Then(dims[j], above);
        folded[j].under = above;
    }
}

// A quad of the white texel, which reads white at its level.
bool GlesUiPass::Impl::Plain(size_t quad) const {
    const UiMeshBuilder::Vertex* v = &mesh.vertices[quad * 4];
    if (v[0].lod > kWhiteLod) return false;
    for (int k = 0; k < 4; ++k)
        if (v[k].u != kWhiteU || v[k].v != kWhiteV || v[k].layer != static_cast<float>(kWhiteLayer)) return false;
    return true;
}

// Blocks of plain colour that no quad drawn before them overlaps may be drawn before all
// others, in their own order, with the same result; above the folded backdrops only, as those
// under them are drawn dimmed. Where they cover enough pixels they go to the front.
void GlesUiPass::Impl::Arrange() {
    plainQuads = 0;
    plainPixels = drawnPixels = 0;
    const size_t quads = mesh.indices.size() / 6;
    const size_t start = foldedCount ? static_cast<size_t>(folded[foldedCount - 1].quad) + 1 : 0;
    moved.assign(quads, 0);
    for (int k = 0; k < foldedCount; ++k) moved[static_cast<size_t>(folded[k].quad)] = 2;  // not drawn
    for (size_t q = 0; q < quads; ++q) {
        const UiMeshBuilder::Vertex* v = &mesh.vertices[q * 4];
        if (!moved[q]) drawnPixels += static_cast<double>(v[2].x - v[0].x) * static_cast<double>(v[2].y - v[0].y);
    }
    int count = 0;
    for (size_t q = start; q < quads; ++q) {
        if (!Plain(q)) continue;
        const UiMeshBuilder::Vertex* a = &mesh.vertices[q * 4];
        bool clear = true;
        for (size_t p = 0; p < q && clear; ++p) {
            if (moved[p]) continue;
            const UiMeshBuilder::Vertex* b = &mesh.vertices[p * 4];
            clear = !(a[0].x < b[2].x && b[0].x < a[2].x && a[0].y < b[2].y && b[0].y < a[2].y);
        }
        if (!clear) continue;
        moved[q] = 1;
        ++count;
        plainPixels += static_cast<double>(a[2].x - a[0].x) * static_cast<double>(a[2].y - a[0].y);
    }
    if (!plainFirst || plainPixels < kPlainPassPixels) return;
    plainQuads = count;
    order.clear();
    sequence.clear();
    for (const uint8_t front : {uint8_t{1}, uint8_t{0}})
        for (size_t q = 0; q < quads; ++q)
            if ((moved[q] == 1) == (front == 1)) {
                order.insert(order.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(q * 6),
                             mesh.indices.begin() + static_cast<std::ptrdiff_t>(q * 6 + 6));
                sequence.push_back(static_cast<int>(q));
            }
}

GlesUiPass::GlesUiPass() : impl_(std::make_unique<Impl>()) {}
GlesUiPass::~GlesUiPass() { SpriteLibrary::StopListening(this); }

int GlesUiPass::quads() const { return static_cast<int>(impl_->mesh.indices.size() / 6); }
int GlesUiPass::textLayouts() const { return impl_->mesh.textLayouts; }
double GlesUiPass::coveredPixels() const { return impl_->mesh.coveredPixels; }
int GlesUiPass::plainQuads() const { return impl_->plainQuads; }
void GlesUiPass::plainFirst(bool on) { impl_->plainFirst = on; }
double GlesUiPass::plainPixels() const { return impl_->plainPixels; }
double GlesUiPass::drawnPixels() const { return impl_->drawnPixels; }

bool GlesUiPass::Init(std::string& error) {
    Impl& s = *impl_;
    if (!s.general.Link(kUiFS, error) || !s.dimmed.Link(kUiDimFS, error) || !s.level0.Link(kUiLevel0FS, error) ||
        !s.plain.Link(kColorFS, error))
        return false;
    glGenSamplers(1, &s.unfiltered);
    glSamplerParameteri(s.unfiltered, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(s.unfiltered, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(s.unfiltered, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s.unfiltered, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &s.vao);
    s.vbo.Init();
    s.ibo.Init();
    glBindVertexArray(s.vao);
    for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);

    // Every level from the start, so the mipmapped filter always has a complete texture (a screen
    // without sprites never uploads the atlas); a layer drawn from once makes every later upload
    // to it wait for the frame being drawn, so nothing is uploaded that need not be.
    if (!s.glyphs.Create(kLayer, kLayerLevels, kFixedLayers, kShared)) {
        error = "the UI's texture array could not be made";
        return false;
    }
    UploadWhite(s.pixels);
    s.pixels.clear();
    s.pixels.shrink_to_fit();
    const int areas[3][5] = {
        {kWhiteLayer, 0, kWhite + 2, kLayer, kLayer}, {2, 0, 0, kLayer, kLayer}, {3, 0, 0, kLayer, kLayer}};
    s.glyphs.SetAreas(areas, 3);
    s.glyphs.SetPages(kGlyphPage, kGlyphPagesKept);
    // As much as the mesh makes room for: a screen's frames then allocate nothing.
    s.order.reserve(6144);
    s.sequence.reserve(1024);
    s.moved.reserve(1024);
    // An atlas is read beside the game from when its index is read (as content loads), so that
    // the first frame that draws it only uploads it.
    SpriteLibrary::Listen(this, [&s](int index, const SpriteLibrary::Atlas& info) {
        if (index < 0) return;
        if (s.atlases.size() <= static_cast<size_t>(index)) s.atlases.resize(static_cast<size_t>(index) + 1);
        Impl::AtlasTex& a = s.atlases[static_cast<size_t>(index)];
#if TOLVANE_WEB
        return;  // no threads: read when first drawn
#endif
        try {
            a.reading = std::async(std::launch::async, ReadAtlas, info.image, index, info.width, info.height);
            a.readingVersion = info.version;
        } catch (const std::system_error&) {
            // No thread to spare: read when first drawn.
        }
    });
    s.ready = true;
    return true;
}

void GlesUiPass::Shutdown() {
    Impl& s = *impl_;
    if (!s.ready) return;
    SpriteLibrary::StopListening(this);
    s.glyphs.Shutdown();
    for (auto& a : s.atlases)
        if (a.texture && !a.shared) glDeleteTextures(1, &a.texture);
    s.atlases.clear();
    s.vbo.Shutdown();
    s.ibo.Shutdown();
    glDeleteVertexArrays(1, &s.vao);
    for (const UiProgram* p : {&s.general, &s.dimmed, &s.level0, &s.plain}) glDeleteProgram(p->id);
    glDeleteSamplers(1, &s.unfiltered);
    s.ready = false;
}

GlesUiPass::Dim GlesUiPass::Prepare(int width, int height) {
    Impl& s = *impl_;
    s.foldedCount = 0;
    s.plainQuads = 0;
    s.width = width;
    s.height = height;
    if (!s.ready) return {};
    Canvas::LayoutAll(width, height);
    // The first frame is shown as soon as it can be; from the second on, a little of each frame
    // readies the glyphs of the views not shown yet.
    if (s.drawn++ > 0) s.mesh.Warm(*this, width, height, kWarmSecondsPerFrame);
    s.mesh.Build(Canvas::elements(), *this);
    // The glyph pages this frame reads are in use; others may be emptied for the next.
    s.glyphs.EndFrame(s.mesh.glyphPages);
    s.FindBackdrops();
    s.Arrange();
    // Not in the first frame: it is shown as soon as it can be.
    if (!s.programsWarm && s.drawn > 1 && !s.mesh.indices.empty() && s.mesh.batches[0].textures[0] == kShared)
        s.WarmPrograms();
    return s.foldedCount ? s.folded[0].under : Dim{};
}

int GlesUiPass::Draw() {
    Impl& s = *impl_;
    if (!s.ready || s.mesh.batches.empty() || s.mesh.indices.empty()) return 0;
    s.Begin();
    const UiProgram* bound = nullptr;
    int calls = 0;
    auto use = [&](const UiProgram* p, bool unfiltered) {
        if (p == bound) return;
        glUseProgram(p->id);
        glUniform2f(p->screen, static_cast<float>(s.width), static_cast<float>(s.height));
        glBindSampler(0, unfiltered ? s.unfiltered : 0);
        bound = p;
    };
    // Quads [from, to) of the uploaded stream.
    auto draw = [&](int from, int to) {
        glDrawElements(GL_TRIANGLES, (to - from) * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(from) * 6 * sizeof(uint32_t)));
        ++calls;
    };
    if (s.plainQuads) {
        use(&s.plain, false);
        draw(0, s.plainQuads);
    }
    // The others in order, in runs of one texture under the same backdrops; each folded
    // backdrop ends a run of quads drawn with its dim and is itself skipped.
    const int total = static_cast<int>(s.mesh.indices.size() / 6);
    int next = 0, from = s.plainQuads, texture = 0;
    bool level0 = true;
    size_t batch = 0;
    auto flush = [&](int to) {
        if (to > from) {
            const Dim* under = next < s.foldedCount ? &s.folded[next].under : nullptr;
            use(under ? &s.dimmed : level0 ? &s.level0 : &s.general, !under && level0);
            if (under) glUniform4f(bound->dim, under->add[0], under->add[1], under->add[2], under->scale);
            glBindTexture(GL_TEXTURE_2D_ARRAY, s.Gl(texture));
            draw(from, to);
        }
        from = to;
        level0 = true;
    };
    for (int at = s.plainQuads; at < total; ++at) {
        const int q = s.plainQuads ? s.sequence[static_cast<size_t>(at)] : at;
        while (batch + 1 < s.mesh.batches.size() &&
               q * 6 >= s.mesh.batches[batch].firstIndex + s.mesh.batches[batch].indexCount)
            ++batch;
        if (next < s.foldedCount && q == s.folded[next].quad) {
            flush(at);
            ++next;
            from = at + 1;
            continue;
        }
        const int t = s.mesh.batches[batch].textures[0];
        if (at > from && t != texture) flush(at);
        texture = t;
        level0 = level0 && ReadsLevel0(s.mesh.vertices[static_cast<size_t>(q) * 4].lod);
    }
    flush(total);
    s.End();
    return calls;
}

int GlesUiPass::AtlasTexture(int index, float& texelSize, int& layer) {
    Impl& s = *impl_;
    layer = 0;
    const auto& list = SpriteLibrary::atlases();
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    if (s.atlases.size() < list.size()) s.atlases.resize(list.size());
    Impl::AtlasTex& a = s.atlases[static_cast<size_t>(index)];
    const SpriteLibrary::Atlas& info = list[static_cast<size_t>(index)];
    texelSize = 1.f / static_cast<float>(a.shared ? kLayer : std::max(info.width, 1));
    layer = a.shared ? kAtlasLayer : 0;
    if (a.shared && a.version == info.version) return kShared;
    if (a.texture && a.version == info.version) return static_cast<int>(a.texture);
    if (a.failed && a.version == info.version) return -1;
    a.version = info.version;
    const bool begun = a.reading.valid() && a.readingVersion == info.version;
    const AtlasPixels px = begun ? a.reading.get() : ReadAtlas(info.image, index, info.width, info.height);
    a.reading = {};
    if (!px.ok) {
        a.failed = true;
        return -1;
    }
    const int w = px.width, h = px.height;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (px.shared) {
        // Smaller levels for sprites drawn smaller; glyphs are only ever read at level 0.
        glBindTexture(GL_TEXTURE_2D_ARRAY, s.glyphs.texture());
        UploadSharedAtlas(px);
        if (a.texture && !a.shared) glDeleteTextures(1, &a.texture);
        a.texture = 0;
        a.shared = true;
    } else {
        // An array of one layer: the UI's programs read arrays only.
        if (!a.texture || a.shared) glGenTextures(1, &a.texture);
        a.shared = false;
        glBindTexture(GL_TEXTURE_2D_ARRAY, a.texture);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, w, h, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    a.failed = false;
    texelSize = 1.f / static_cast<float>(a.shared ? kLayer : std::max(w, 1));
    return a.shared ? kShared : static_cast<int>(a.texture);
}

void GlesUiPass::SolidTexel(int& texture, float& u, float& v, int& layer) {
    texture = kShared;
    u = kWhiteU;
    v = kWhiteV;
    layer = kWhiteLayer;
}
int GlesUiPass::Font(const std::string& path) { return impl_->glyphs.Font(path); }
const UiBackend::Glyph* GlesUiPass::GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) {
    return impl_->glyphs.GlyphOf(font, pixelSize, outline, codepoint);
}
uint64_t GlesUiPass::glyphGeneration() const { return impl_->glyphs.generation(); }
uint64_t GlesUiPass::PagesEmptiedSince(uint64_t since) const { return impl_->glyphs.PagesEmptiedSince(since); }
bool GlesUiPass::RoomToWarm() const { return impl_->glyphs.RoomToWarm(); }
const UiMeshBuilder& GlesUiPass::mesh() const { return impl_->mesh; }
GlyphAtlas& GlesUiPass::glyphAtlas() { return impl_->glyphs; }

}  // namespace platform
