#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UiBackend.h"

namespace platform {

// The UI's texture, an array of square layers, and the glyphs in it. The first layers hold
// what the UI pass puts there (sprites, the white block); glyphs, rasterised by SDL2_ttf
// (FreeType) at the exact pixel size they are drawn at when first asked for, go into the free
// areas of those, then into pages of their own: squares of the layers after them, the array
// growing by layers as pages are needed (its GL name changes then; what it held is copied), so
// that a screen's glyphs, wherever they are, are one texture and one draw with its sprites. No
// glyph asked for is ever left out. Glyphs are packed in rows as premultiplied white, each
// written with the empty gap around it (no page needs clearing). Once more pages hold glyphs
// than are kept, those no frame has drawn from for longest are emptied for new ones, between
// frames, and the generation grows so that their texts are laid out again. Needs a current
// GL ES 3.0 context.
class GlyphAtlas {
public:
    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The array: layers `side` texels square with `levels` levels, the first `fixed` of them
    // the UI pass's; glyphs name it `id` (UiBackend::Glyph::texture), whatever its GL name.
    // False if the GL cannot make it.
    bool Create(int side, int levels, int fixed, int id);
    // The array's GL name (GL_TEXTURE_2D_ARRAY), which changes as it grows.
    [[nodiscard]] unsigned texture() const;
    // Where glyphs go first: areas of the fixed layers, {layer, x0, y0, x1, y1} in texels,
    // filled in order. Forgets every glyph.
    void SetAreas(const int (*areas)[5], int areaCount);
    // Pages of glyphs alone: their side (at most a layer's), and how many are kept holding
    // glyphs no frame draws.
    void SetPages(int side, int kept);
    int Font(const std::string& path);
    const UiBackend::Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint);
    // After a frame's stream is built, with UiBackend::PageBit of the pages it reads: those are in
    // use; of the others, the least recently used are emptied while more than the kept number
    // hold glyphs.
    void EndFrame(uint64_t pagesDrawn);
    [[nodiscard]] uint64_t generation() const;
    [[nodiscard]] uint64_t PagesEmptiedSince(uint64_t since) const;
    // While no more than one page of glyphs alone is in use.
    [[nodiscard]] bool RoomToWarm() const;
    // Closes the fonts, forgets the glyphs and deletes the array.
    void Shutdown();
    [[nodiscard]] int glyphsDrawn() const;
    // Pages of glyphs alone, holding glyphs or emptied for reuse.
    [[nodiscard]] int pages() const;
    [[nodiscard]] int pagesEmptied() const;
    // Layers of the array, the fixed ones with them.
    [[nodiscard]] int layers() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
