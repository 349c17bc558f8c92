#include "platform/render/gles3/GlyphAtlas.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
constexpr int kPageSize = 1024;
constexpr int kGap = 2;  // empty texels between glyphs, so filtering never picks up a neighbour
}  // namespace

struct GlyphAtlas::Impl {
    struct Face {
        std::string path;
        std::unordered_map<uint32_t, TTF_Font*> sizes;  // (pixel size << 8 | outline)
    };
    struct Page {
        GLuint texture = 0;
        int x = kGap, y = kGap, rowHeight = 0;
    };
    std::vector<Face> faces;
    std::vector<Page> pages;
    std::unordered_map<uint64_t, UiBackend::Glyph> glyphs;
    std::vector<uint8_t> scratch;
    bool ttfStarted = false;
    int drawn = 0;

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

    Page& PageFor(int w, int h) {
        if (!pages.empty()) {
            Page& p = pages.back();
            if (p.x + w + kGap > kPageSize) {
                p.x = kGap;
                p.y += p.rowHeight + kGap;
                p.rowHeight = 0;
            }
            if (p.y + h + kGap <= kPageSize) return p;
        }
        Page p;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        scratch.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, scratch.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Coverage in red, read as premultiplied white: (a, a, a, a).
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        pages.push_back(p);
        return pages.back();
    }
};

GlyphAtlas::GlyphAtlas() : impl_(std::make_unique<Impl>()) {}
GlyphAtlas::~GlyphAtlas() = default;

int GlyphAtlas::glyphsDrawn() const { return impl_->drawn; }

int GlyphAtlas::Font(const std::string& path) {
    Impl& s = *impl_;
    if (!s.ttfStarted) {
        if (TTF_Init() != 0) return -1;
        s.ttfStarted = true;
    }
    for (size_t i = 0; i < s.faces.size(); ++i)
        if (s.faces[i].path == path) return static_cast<int>(i);
    SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb");
    if (!probe) return -1;
    SDL_RWclose(probe);
    s.faces.push_back({path, {}});
    return static_cast<int>(s.faces.size() - 1);
}

UiBackend::FontMetrics GlyphAtlas::Metrics(int font, int pixelSize) {
    TTF_Font* f = impl_->Sized(font, pixelSize, 0);
    if (!f) return {};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

float GlyphAtlas::Kerning(int font, int pixelSize, uint32_t left, uint32_t right) {
    TTF_Font* f = impl_->Sized(font, pixelSize, 0);
    return f ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, left, right)) : 0.f;
}

const UiBackend::Glyph* GlyphAtlas::GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) {
    Impl& s = *impl_;
    const uint64_t key = (static_cast<uint64_t>(font & 0xFF) << 56) |
                         (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) |
                         (static_cast<uint64_t>(outline & 0xFF) << 32) | codepoint;
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return &it->second;

    TTF_Font* f = s.Sized(font, pixelSize, outline);
    if (!f || !TTF_GlyphIsProvided32(f, codepoint)) return nullptr;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    UiBackend::Glyph g{};
    g.advance = static_cast<float>(advance);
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
            if (x1 >= x0 && y1 >= y0) {
                const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                Impl::Page& page = s.PageFor(w, h);  // first: a new page clears the scratch buffer
                s.scratch.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        s.scratch[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                            alpha(x0 + x, y0 + y);
                if (page.y + h + kGap <= kPageSize) {
                    glBindTexture(GL_TEXTURE_2D, page.texture);
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    glTexSubImage2D(GL_TEXTURE_2D, 0, page.x, page.y, w, h, GL_RED, GL_UNSIGNED_BYTE, s.scratch.data());
                    const float inv = 1.f / static_cast<float>(kPageSize);
                    g.u0 = static_cast<float>(page.x) * inv;
                    g.v0 = static_cast<float>(page.y) * inv;
                    g.u1 = static_cast<float>(page.x + w) * inv;
                    g.v1 = static_cast<float>(page.y + h) * inv;
                    g.width = w;
                    g.height = h;
                    g.left = std::min(minx, 0) + x0;
                    g.top = TTF_FontAscent(f) - y0;
                    g.texture = static_cast<int>(page.texture);
                    page.x += w + kGap;
                    page.rowHeight = std::max(page.rowHeight, h);
                    ++s.drawn;
                }
            }
            SDL_UnlockSurface(surf);
            SDL_FreeSurface(surf);
        }
    }
    return &s.glyphs.emplace(key, g).first->second;
}

void GlyphAtlas::Shutdown() {
    Impl& s = *impl_;
    for (auto& p : s.pages) glDeleteTextures(1, &p.texture);
    s.pages.clear();
    s.glyphs.clear();
    for (auto& f : s.faces)
        for (auto& [k, t] : f.sizes)
            if (t) TTF_CloseFont(t);
    s.faces.clear();
    if (s.ttfStarted) TTF_Quit();
    s.ttfStarted = false;
}

}  // namespace platform
