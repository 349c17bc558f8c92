/*
 * Draws glyphs with SDL_ttf when they are first asked for, packs them in rows into given areas of
 * a texture, and remembers each result so that later requests are one map lookup. A font is an
 * index into a list of paths, and its sizes are opened as they are needed. SetTarget has to come
 * before the first glyph, since a glyph made without a texture is remembered without a picture.
 * Places are not reused: the areas only fill up until SetTarget starts them afresh.
 */
#include "platform/render/gles3/GlyphAtlas.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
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
        // Size 24 with outline 2 has the key 24 * 256 + 2 = 6146. A null value records a font that
        // would not open.
        std::unordered_map<uint32_t, TTF_Font*> sizes;  // (pixel size << 8 | outline)
    };
    // The rectangle runs from x0, y0 up to but not including x1, y1. The next glyph goes at x, y,
    // and rowHeight is the tallest glyph of the current row so far.
    struct Area {
        int x0, y0, x1, y1;
        int x, y, rowHeight;
    };
    std::vector<Face> faces;
    GLuint texture = 0;
    int textureSize = 1;
    std::vector<Area> areas;
    size_t area = 0;
    // GlyphOf hands out pointers into this map. Inserting does not move its elements, so they hold
    // until SetTarget or Shutdown clears it.
    std::unordered_map<uint64_t, UiBackend::Glyph> glyphs;
    std::vector<uint8_t> coverage, rgba;
    bool ttfStarted = false;
    int drawn = 0;

    // Opens a face at one size and outline, once. A failed open is stored as null too, so the file
    // is not tried again for every glyph.
    TTF_Font* Sized(int font, int pixelSize, int outline) {
        if (font < 0 || font >= static_cast<int>(faces.size()) || pixelSize <= 0) return nullptr;
        Face& f = faces[static_cast<size_t>(font)];
        const uint32_t key = (static_cast<uint32_t>(pixelSize) << 8) | static_cast<uint32_t>(outline & 0xFF);
        auto it = f.sizes.find(key);
        if (it != f.sizes.end()) return it->second;
        TTF_Font* t = TTF_OpenFont(f.path.c_str(), pixelSize);
        if (t) {
            TTF_SetFontKerning(t, 1);
            TTF_SetFontHinting(t, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(t, outline);
        }
        f.sizes.emplace(key, t);
        return t;
    }

    // A place for a w x h bitmap, or false when the texture is full.
    bool Place(int w, int h, int& x, int& y) {
        while (area < areas.size()) {
            Area& a = areas[area];
            // The row is full: start the next one below its tallest glyph. In an area from x 1024
            // to 2048 the first glyph sits at 1026; if it is 20 wide, the next starts at 1026 + 20
            // + 2 = 1048.
            if (a.x + w + kGap > a.x1) {
                a.x = a.x0 + kGap;
                a.y += a.rowHeight + kGap;
                a.rowHeight = 0;
            }
            if (a.x + w + kGap <= a.x1 && a.y + h + kGap <= a.y1) {
                x = a.x;
                y = a.y;
                a.x += w + kGap;
                a.rowHeight = std::max(a.rowHeight, h);
                return true;
            }
            // Areas are filled in order and not returned to, so later, smaller glyphs also go to
            // the next one.
            ++area;
        }
        return false;
    }
};

GlyphAtlas::GlyphAtlas() : impl_(std::make_unique<Impl>()) {}
GlyphAtlas::~GlyphAtlas() = default;

int GlyphAtlas::glyphsDrawn() const { return impl_->drawn; }

void GlyphAtlas::SetTarget(unsigned texture, int textureSize, const int (*areas)[4], int areaCount) {
    Impl& s = *impl_;
    s.texture = texture;
    s.textureSize = std::max(textureSize, 1);
    s.areas.clear();
    for (int i = 0; i < areaCount; ++i)
        s.areas.push_back(
            {areas[i][0], areas[i][1], areas[i][2], areas[i][3], areas[i][0] + kGap, areas[i][1] + kGap, 0});
    s.area = 0;
    // The remembered coordinates belong to the former target. Open fonts do not depend on it and
    // stay.
    s.glyphs.clear();
}

int GlyphAtlas::Font(const std::string& path) {
    Impl& s = *impl_;
    if (!s.ttfStarted) {
        if (TTF_Init() != 0) return -1;
        s.ttfStarted = true;
    }
    for (size_t i = 0; i < s.faces.size(); ++i)
        if (s.faces[i].path == path) return static_cast<int>(i);
    // Only checks that the file can be opened; whether it is a usable font shows when Sized first
    // loads it.
    SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb");
    if (!probe) return -1;
    SDL_RWclose(probe);
    s.faces.push_back({path, {}});
    return static_cast<int>(s.faces.size() - 1);
}

UiBackend::FontMetrics GlyphAtlas::Metrics(int font, int pixelSize) {
    TTF_Font* f = impl_->Sized(font, pixelSize, 0);
    if (!f) return {};
    // SDL_ttf gives the descent as a negative number below the baseline; it is returned here as a
    // positive distance.
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

float GlyphAtlas::Kerning(int font, int pixelSize, uint32_t left, uint32_t right) {
    TTF_Font* f = impl_->Sized(font, pixelSize, 0);
    return f ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, left, right)) : 0.f;
}

const UiBackend::Glyph* GlyphAtlas::GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) {
    Impl& s = *impl_;
    // Font in the top 8 bits, then 16 of pixel size, 8 of outline and 32 of codepoint: font 1,
    // size 24, no outline, 'A' gives 0x0100180000000041.
    const uint64_t key = (static_cast<uint64_t>(font & 0xFF) << 56) |
                         (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) |
                         (static_cast<uint64_t>(outline & 0xFF) << 32) | codepoint;
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return &it->second;

    TTF_Font* f = s.Sized(font, pixelSize, outline);
    if (!f || !TTF_GlyphIsProvided32(f, codepoint)) return nullptr;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    // A space, a glyph that draws nothing and one that finds no place keep just their advance, so
    // text still moves on past them.
    UiBackend::Glyph g{};
    g.advance = static_cast<float>(advance);
    if (codepoint != ' ') {
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
        // A fixed format, so that alpha is the top byte of each 32-bit pixel, as the lambda below
        // reads it.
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
            // Both ends are inclusive: columns 3 to 10 are 8 wide. If no pixel was drawn, x1 is
            // still -1 and the test below fails before a place is taken.
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            if (x1 >= x0 && y1 >= y0 && s.texture && s.Place(w, h, px, py)) {
                // With the empty gap around it: the texture is not cleared beforehand.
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
                glBindTexture(GL_TEXTURE_2D, s.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                // Place starts glyphs kGap inside the area, so this larger block stays within it.
                // Neighbours share a gap, where one upload only writes zeros over zeros.
                glTexSubImage2D(GL_TEXTURE_2D, 0, px - kGap, py - kGap, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE,
                                s.rgba.data());
                const float inv = 1.f / static_cast<float>(s.textureSize);
                g.u0 = static_cast<float>(px) * inv;
                g.v0 = static_cast<float>(py) * inv;
                g.u1 = static_cast<float>(px + w) * inv;
                g.v1 = static_cast<float>(py + h) * inv;
                g.width = w;
                g.height = h;
                // The surface begins left of the pen only when the glyph overhangs it: minx -2 and
                // x0 0 give -2, while minx 3 and x0 3 give 3.
                g.left = std::min(minx, 0) + x0;
                // Height of the top drawn row above the baseline: ascent 20 with 5 empty rows
                // gives 15.
                g.top = TTF_FontAscent(f) - y0;
                g.texture = static_cast<int>(s.texture);
                ++s.drawn;
            }
            SDL_UnlockSurface(surf);
            SDL_FreeSurface(surf);
        }
    }
    // Glyphs without a picture are stored as well, so they are not rendered again at each request.
    return &s.glyphs.emplace(key, g).first->second;
}

// The texture is only forgotten, not deleted: it belongs to the caller of SetTarget. Fonts are
// closed before TTF_Quit, which shuts down the library they live in.
void GlyphAtlas::Shutdown() {
    Impl& s = *impl_;
    s.glyphs.clear();
    s.areas.clear();
    s.texture = 0;
    for (auto& f : s.faces)
        for (auto& [k, t] : f.sizes)
            if (t) TTF_CloseFont(t);
    s.faces.clear();
    if (s.ttfStarted) TTF_Quit();
    s.ttfStarted = false;
}

}  // namespace platform
