#include "platform/render/gles3/GlyphAtlas.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
// Empty texels around each glyph, so filtering never picks up a neighbour; written with the
// glyph, and within its area (glyphs start kGap inside it).
constexpr int kGap = 2;
// Layers at most: page bits are 64, and more would not be kept anyway.
constexpr int kMostLayers = 64;
}  // namespace

struct GlyphAtlas::Impl {
    struct Face {
        std::string path;
        std::vector<unsigned char> bytes;               // the file, read once; every size opens from it
        // Size 24 with outline 2 has the key 24 * 256 + 2 = 6146. A null value records a font that
        // would not open.
        std::unordered_map<uint32_t, TTF_Font*> sizes;  // (pixel size << 8 | outline)
    };
    struct Area {
        int layer, x0, y0, x1, y1;
        int x, y, rowHeight;
        bool full;
    };
    struct Page {
        int side = 0;
        bool own = false;                // a page of glyphs alone (not the fixed layers' areas)
        std::vector<Area> areas, empty;  // as filled, and as when empty
        int glyphs = 0;
        uint64_t lastUsed = 0;
        uint64_t emptiedAt = 0;  // the generation it was last emptied in
    };
    struct Entry {
        UiBackend::Glyph glyph;
        int page;
    };
    // A layer after the fixed ones, cut into pages of one side.
    struct Cut {
        int side, used;
    };
    std::vector<Face> faces;
    std::vector<Page> pages = std::vector<Page>(1);  // the fixed layers' areas first
    std::vector<Cut> cuts;
    GLuint texture = 0, copyFramebuffer = 0;
    int side = 0, levels = 1, fixed = 0, layers = 0, id = 0;
    int pageSide = 1024, kept = 3;
    std::unordered_map<uint64_t, Entry> glyphs;
    std::vector<uint8_t> rgba;
    bool ttfStarted = false;
    int drawn = 0, emptied = 0;
    uint64_t frame = 1, generation = 0;

    TTF_Font* Sized(int font, int pixelSize, int outline) {
        if (font < 0 || font >= static_cast<int>(faces.size()) || pixelSize <= 0) return nullptr;
        Face& f = faces[static_cast<size_t>(font)];
        const uint32_t key = (static_cast<uint32_t>(pixelSize) << 8) | static_cast<uint32_t>(outline & 0xFF);
        auto it = f.sizes.find(key);
        if (it != f.sizes.end()) return it->second;
        SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
        TTF_Font* t = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (t) {
            TTF_SetFontKerning(t, 1);
            TTF_SetFontHinting(t, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(t, outline);
        }
        f.sizes.emplace(key, t);
        return t;
    }

    // The area and place of a w x h bitmap in the page, or null.
    static const Area* PlaceIn(Page& p, int w, int h, int& x, int& y) {
        for (Area& a : p.areas) {
            // A glyph larger than the area leaves it open for smaller ones.
            if (a.full || w + 2 * kGap > a.x1 - a.x0 || h + 2 * kGap > a.y1 - a.y0) continue;
            if (a.x + w + kGap > a.x1) {
                a.x = a.x0 + kGap;
                a.y += a.rowHeight + kGap;
                a.rowHeight = 0;
            }
            if (a.y + h + kGap <= a.y1) {
                x = a.x;
                y = a.y;
                a.x += w + kGap;
                a.rowHeight = std::max(a.rowHeight, h);
                return &a;
            }
            a.full = true;
        }
        return nullptr;
    }

    static Area MakeArea(int layer, int x0, int y0, int x1, int y1) {
        return {layer, x0, y0, x1, y1, x0 + kGap, y0 + kGap, 0, false};
    }

    static void SetFilters() {
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // A larger array with what the old one held, copied on the GPU: every level of the fixed
    // layers (sprites are read smaller), level 0 of the others (glyphs are read at it only).
    bool Grow() {
        GLint most = 0;
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &most);
        const int cap = std::min(most > 0 ? static_cast<int>(most) : 256, kMostLayers);
        if (layers >= cap) return false;
        const int next = std::min(cap, std::max(layers + 2, layers + layers / 2));
        GLuint grown = 0;
        glGenTextures(1, &grown);
        glBindTexture(GL_TEXTURE_2D_ARRAY, grown);
        // Not cleared: what is read gets written.
        glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, side, side, next);
        SetFilters();
        GLint read = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        if (!copyFramebuffer) glGenFramebuffers(1, &copyFramebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, copyFramebuffer);
        for (int layer = 0; layer < layers; ++layer)
            for (int level = 0; level < (layer < fixed ? levels : 1); ++level) {
                glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, level, layer);
                const int size = std::max(side >> level, 1);
                glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, 0, 0, size, size);
            }
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glDeleteTextures(1, &texture);
        texture = grown;
        layers = next;
        return true;
    }

    // A page for a w x h bitmap: an emptied one if it is large enough, else a new one, in a
    // layer cut into pages of its side.
    int NewPage(int w, int h) {
        int s = pageSide;
        while (s < w + 2 * kGap || s < h + 2 * kGap) s *= 2;
        if (s > side) return -1;
        for (size_t i = 1; i < pages.size(); ++i)
            if (pages[i].glyphs == 0 && pages[i].side >= s) return static_cast<int>(i);
        const int perRow = side / s;
        int layer = -1, slot = 0;
        for (size_t k = 0; k < cuts.size() && layer < 0; ++k)
            if (cuts[k].side == s && cuts[k].used < perRow * perRow) {
                layer = fixed + static_cast<int>(k);
                slot = cuts[k].used++;
            }
        if (layer < 0) {
            if (fixed + static_cast<int>(cuts.size()) >= layers && !Grow()) return -1;
            cuts.push_back({s, 1});
            layer = fixed + static_cast<int>(cuts.size()) - 1;
        }
        const int x = slot % perRow * s, y = slot / perRow * s;
        Page p;
        p.own = true;
        p.side = s;
        p.areas = p.empty = {MakeArea(layer, x, y, x + s, y + s)};
        pages.push_back(std::move(p));
        return static_cast<int>(pages.size() - 1);
    }

    // Where a w x h bitmap goes: the page, the area and its place in it, or -1.
    int Place(int w, int h, const Area*& area, int& x, int& y) {
        for (size_t i = 0; i < pages.size(); ++i)
            if ((!pages[i].own || pages[i].glyphs > 0) && (area = PlaceIn(pages[i], w, h, x, y)))
                return static_cast<int>(i);
        const int fresh = NewPage(w, h);
        if (fresh < 0) return -1;
        Page& p = pages[static_cast<size_t>(fresh)];
        p.areas = p.empty;
        p.lastUsed = frame;  // drawn from this frame
        return (area = PlaceIn(p, w, h, x, y)) ? fresh : -1;
    }

    int OwnInUse() const {
        int n = 0;
        for (const Page& p : pages) n += p.own && p.glyphs > 0;
        return n;
    }
};

GlyphAtlas::GlyphAtlas() : impl_(std::make_unique<Impl>()) {}
GlyphAtlas::~GlyphAtlas() = default;

int GlyphAtlas::glyphsDrawn() const { return impl_->drawn; }
uint64_t GlyphAtlas::generation() const { return impl_->generation; }
bool GlyphAtlas::RoomToWarm() const { return impl_->OwnInUse() <= 1; }
int GlyphAtlas::pagesEmptied() const { return impl_->emptied; }
int GlyphAtlas::pages() const { return static_cast<int>(impl_->pages.size()) - 1; }
int GlyphAtlas::layers() const { return impl_->layers; }
unsigned GlyphAtlas::texture() const { return impl_->texture; }

bool GlyphAtlas::Create(int side, int levels, int fixed, int id) {
    Impl& s = *impl_;
    s.id = id;
    s.side = side;
    s.levels = levels;
    s.fixed = s.layers = std::max(fixed, 1);
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, s.texture);
    // Every level from the start, so the mipmapped filter always has a complete texture. Nothing
    // clears it: what is read gets written (sprites with their levels, the white block with its,
    // glyphs with the gaps around them). On a software rasteriser zeroing a texture this large
    // costs much of the start-up.
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, side, side, s.layers);
    Impl::SetFilters();
    return s.texture != 0;
}

void GlyphAtlas::SetAreas(const int (*areas)[5], int areaCount) {
    Impl& s = *impl_;
    s.glyphs.clear();
    for (Impl::Page& p : s.pages) {
        p.areas = p.empty;
        p.glyphs = 0;
    }
    Impl::Page& shared = s.pages[0];
    shared.empty.clear();
    for (int i = 0; i < areaCount; ++i)
        shared.empty.push_back(Impl::MakeArea(areas[i][0], areas[i][1], areas[i][2], areas[i][3], areas[i][4]));
    shared.areas = shared.empty;
    ++s.generation;
    for (Impl::Page& p : s.pages) p.emptiedAt = s.generation;
}

void GlyphAtlas::SetPages(int side, int kept) {
    impl_->pageSide = std::max(side, 64);
    impl_->kept = std::max(kept, 0);
}

int GlyphAtlas::Font(const std::string& path) {
    Impl& s = *impl_;
    if (!s.ttfStarted) {
        if (TTF_Init() != 0) return -1;
        s.ttfStarted = true;
    }
    for (size_t i = 0; i < s.faces.size(); ++i)
        if (s.faces[i].path == path) return static_cast<int>(i);
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    unsigned char chunk[16384];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.empty()) return -1;
    s.faces.push_back({path, std::move(bytes), {}});
    return static_cast<int>(s.faces.size() - 1);
}

const UiBackend::Glyph* GlyphAtlas::GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) {
    Impl& s = *impl_;
    const uint64_t key = (static_cast<uint64_t>(font & 0xFF) << 56) |
                         (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) |
                         (static_cast<uint64_t>(outline & 0xFF) << 32) | codepoint;
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return &it->second.glyph;

    TTF_Font* f = s.Sized(font, pixelSize, outline);
    if (!f || !TTF_GlyphIsProvided32(f, codepoint)) return nullptr;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    Impl::Entry e{};
    e.page = -1;
    UiBackend::Glyph& g = e.glyph;
    if (codepoint != ' ') {
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
        SDL_Surface* surf = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (surf) {
            // The tight box of what was drawn; the surface's top is the font's ascent.
            int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
            SDL_LockSurface(surf);
            auto alpha = [&](int x, int y) {
                const auto* row = static_cast<const uint8_t*>(surf->pixels) + static_cast<size_t>(y) * surf->pitch;
                return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
            };
            for (int y = 0; y < surf->h; ++y)
                for (int x = 0; x < surf->w; ++x)
                    if (alpha(x, y)) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            int px = 0, py = 0;
            const Impl::Area* area = nullptr;
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            const int page = x1 >= x0 && y1 >= y0 && s.texture ? s.Place(w, h, area, px, py) : -1;
            if (page >= 0) {
                Impl::Page& p = s.pages[static_cast<size_t>(page)];
                // With the empty gap around it: the page is not cleared beforehand.
                const int bw = w + 2 * kGap, bh = h + 2 * kGap;
                s.rgba.assign(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4, 0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint8_t a = alpha(x0 + x, y0 + y);
                        uint8_t* t = &s.rgba[(static_cast<size_t>(y + kGap) * static_cast<size_t>(bw) +
                                              static_cast<size_t>(x + kGap)) *
                                             4];
                        t[0] = t[1] = t[2] = t[3] = a;  // white, premultiplied
                    }
                glBindTexture(GL_TEXTURE_2D_ARRAY, s.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, px - kGap, py - kGap, area->layer, bw, bh, 1, GL_RGBA,
                                GL_UNSIGNED_BYTE, s.rgba.data());
                const float inv = 1.f / static_cast<float>(s.side);
                g.u0 = static_cast<float>(px) * inv;
                g.v0 = static_cast<float>(py) * inv;
                g.u1 = static_cast<float>(px + w) * inv;
                g.v1 = static_cast<float>(py + h) * inv;
                g.width = w;
                g.height = h;
                g.left = std::min(minx, 0) + x0;
                g.top = TTF_FontAscent(f) - y0;
                g.texture = s.id;
                g.layer = area->layer;
                g.page = page;
                e.page = page;
                ++p.glyphs;
                ++s.drawn;
            }
            SDL_UnlockSurface(surf);
            SDL_FreeSurface(surf);
        }
    }
    return &s.glyphs.emplace(key, e).first->second.glyph;
}

void GlyphAtlas::EndFrame(uint64_t pagesDrawn) {
    Impl& s = *impl_;
    const uint64_t now = s.frame++;
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (pagesDrawn & UiBackend::PageBit(static_cast<int>(i))) s.pages[i].lastUsed = now;
    int over = s.OwnInUse() - s.kept;
    std::vector<int> emptied;
    while (over > 0) {
        int oldest = -1;
        for (size_t i = 0; i < s.pages.size(); ++i) {
            const Impl::Page& p = s.pages[i];
            if (!p.own || p.glyphs == 0 || p.lastUsed >= now) continue;
            if (oldest < 0 || p.lastUsed < s.pages[static_cast<size_t>(oldest)].lastUsed) oldest = static_cast<int>(i);
        }
        if (oldest < 0) break;  // every page is on screen: they all stay
        Impl::Page& p = s.pages[static_cast<size_t>(oldest)];
        p.areas = p.empty;
        p.glyphs = 0;
        emptied.push_back(oldest);
        ++s.emptied;
        --over;
    }
    if (emptied.empty()) return;
    ++s.generation;
    for (const int i : emptied) s.pages[static_cast<size_t>(i)].emptiedAt = s.generation;
    for (auto it = s.glyphs.begin(); it != s.glyphs.end();)
        it = std::find(emptied.begin(), emptied.end(), it->second.page) != emptied.end() ? s.glyphs.erase(it)
                                                                                         : std::next(it);
}

uint64_t GlyphAtlas::PagesEmptiedSince(uint64_t since) const {
    uint64_t bits = 0;
    for (size_t i = 0; i < impl_->pages.size(); ++i)
        if (impl_->pages[i].emptiedAt > since) bits |= UiBackend::PageBit(static_cast<int>(i));
    return bits;
}

void GlyphAtlas::Shutdown() {
    Impl& s = *impl_;
    s.glyphs.clear();
    if (s.texture) glDeleteTextures(1, &s.texture);
    if (s.copyFramebuffer) glDeleteFramebuffers(1, &s.copyFramebuffer);
    s.texture = s.copyFramebuffer = 0;
    s.pages.assign(1, {});
    s.cuts.clear();
    s.layers = 0;
    for (auto& f : s.faces)
        for (auto& [k, t] : f.sizes)
            if (t) TTF_CloseFont(t);
    s.faces.clear();
    if (s.ttfStarted) TTF_Quit();
    s.ttfStarted = false;
}

}  // namespace platform
