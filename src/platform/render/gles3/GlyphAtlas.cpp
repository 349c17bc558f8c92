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
}  // namespace

struct GlyphAtlas::Impl {
    struct Face {
        std::string path;
        std::vector<unsigned char> bytes;               // the file, read once; every size opens from it
        std::unordered_map<uint32_t, TTF_Font*> sizes;  // (pixel size << 8 | outline)
    };
    struct Area {
        int x0, y0, x1, y1;
        int x, y, rowHeight;
        bool full;
    };
    struct Page {
        GLuint texture = 0;
        int side = 0;
        bool own = false;                // a page of glyphs alone (not the shared texture)
        std::vector<Area> areas, empty;  // as filled, and as when empty
        int glyphs = 0;
        uint64_t lastUsed = 0;
        uint64_t emptiedAt = 0;  // the generation it was last emptied in
    };
    struct Entry {
        UiBackend::Glyph glyph;
        int page;
    };
    std::vector<Face> faces;
    std::vector<Page> pages;  // the shared texture's areas first, when set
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

    static bool PlaceIn(Page& p, int w, int h, int& x, int& y) {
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
                return true;
            }
            a.full = true;
        }
        return false;
    }

    static std::vector<Area> Areas(const int (*areas)[4], int count) {
        std::vector<Area> out;
        for (int i = 0; i < count; ++i)
            out.push_back(
                {areas[i][0], areas[i][1], areas[i][2], areas[i][3], areas[i][0] + kGap, areas[i][1] + kGap, 0, false});
        return out;
    }

    // A page for a w x h bitmap: an emptied one if it is large enough, else a new one.
    int NewPage(int w, int h) {
        int side = pageSide;
        while (side < w + 2 * kGap || side < h + 2 * kGap) side *= 2;
        GLint most = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        if (most > 0 && side > most) return -1;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].own && pages[i].glyphs == 0 && pages[i].side >= side) return static_cast<int>(i);
        Page p;
        p.own = true;
        p.side = side;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // Not cleared: every glyph is written with the gap around it, and only that is read.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, side, side);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const int whole[1][4] = {{0, 0, side, side}};
        p.areas = p.empty = Areas(whole, 1);
        pages.push_back(std::move(p));
        return static_cast<int>(pages.size() - 1);
    }

    // Where a w x h bitmap goes: the page and its place, or -1.
    int Place(int w, int h, int& x, int& y) {
        for (size_t i = 0; i < pages.size(); ++i)
            if ((!pages[i].own || pages[i].glyphs > 0) && PlaceIn(pages[i], w, h, x, y)) return static_cast<int>(i);
        const int fresh = NewPage(w, h);
        if (fresh < 0) return -1;
        Page& p = pages[static_cast<size_t>(fresh)];
        p.areas = p.empty;
        p.lastUsed = frame;  // drawn from this frame
        return PlaceIn(p, w, h, x, y) ? fresh : -1;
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
int GlyphAtlas::pages() const {
    int n = 0;
    for (const Impl::Page& p : impl_->pages) n += p.own;
    return n;
}

void GlyphAtlas::SetTarget(unsigned texture, int textureSize, const int (*areas)[4], int areaCount) {
    Impl& s = *impl_;
    s.glyphs.clear();
    s.pages.erase(std::remove_if(s.pages.begin(), s.pages.end(), [](const Impl::Page& p) { return !p.own; }),
                  s.pages.end());
    for (Impl::Page& p : s.pages) {
        p.areas = p.empty;
        p.glyphs = 0;
    }
    Impl::Page shared;
    shared.texture = texture;
    shared.side = std::max(textureSize, 1);
    shared.areas = shared.empty = Impl::Areas(areas, areaCount);
    s.pages.insert(s.pages.begin(), std::move(shared));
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
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            const int page = x1 >= x0 && y1 >= y0 && !s.pages.empty() ? s.Place(w, h, px, py) : -1;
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
                glBindTexture(GL_TEXTURE_2D, p.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, px - kGap, py - kGap, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE,
                                s.rgba.data());
                const float inv = 1.f / static_cast<float>(p.side);
                g.u0 = static_cast<float>(px) * inv;
                g.v0 = static_cast<float>(py) * inv;
                g.u1 = static_cast<float>(px + w) * inv;
                g.v1 = static_cast<float>(py + h) * inv;
                g.width = w;
                g.height = h;
                g.left = std::min(minx, 0) + x0;
                g.top = TTF_FontAscent(f) - y0;
                g.texture = static_cast<int>(p.texture);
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

void GlyphAtlas::EndFrame(const int* textures, int count) {
    Impl& s = *impl_;
    const uint64_t now = s.frame++;
    for (Impl::Page& p : s.pages)
        for (int i = 0; i < count; ++i)
            if (textures[i] == static_cast<int>(p.texture)) p.lastUsed = now;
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

uint64_t GlyphAtlas::TexturesEmptiedSince(uint64_t since) const {
    uint64_t bits = 0;
    for (const Impl::Page& p : impl_->pages)
        if (p.emptiedAt > since) bits |= UiBackend::TextureBit(static_cast<int>(p.texture));
    return bits;
}

void GlyphAtlas::Shutdown() {
    Impl& s = *impl_;
    s.glyphs.clear();
    for (const Impl::Page& p : s.pages)
        if (p.own && p.texture) glDeleteTextures(1, &p.texture);
    s.pages.clear();
    for (auto& f : s.faces)
        for (auto& [k, t] : f.sizes)
            if (t) TTF_CloseFont(t);
    s.faces.clear();
    if (s.ttfStarted) TTF_Quit();
    s.ttfStarted = false;
}

}  // namespace platform
