#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UiBackend.h"

namespace platform {

// Glyphs rasterised by SDL2_ttf (FreeType) at the exact pixel size they are drawn at, when first
// asked for, packed in rows as premultiplied white, each written with the empty gap around it
// (no page needs clearing). They go first into free areas of the UI's shared texture, then into
// pages of their own, added as they are needed: no glyph asked for is ever left out. Once more
// pages hold glyphs than are kept, those no frame has drawn from for longest are emptied for
// new ones, between frames, and the generation grows so that texts are laid out again. Needs a
// current GL ES 3.0 context.
class GlyphAtlas {
public:
    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Where glyphs go first: `texture`, within the given areas (pixels), filled in order.
    void SetTarget(unsigned texture, int textureSize, const int (*areas)[4], int areaCount);
    // Pages of glyphs alone: their side, and how many are kept holding glyphs no frame draws.
    void SetPages(int side, int kept);
    int Font(const std::string& path);
    const UiBackend::Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint);
    // After a frame's stream is built, with the textures it reads: those pages are in use; of
    // the others, the least recently used are emptied while more than the kept number hold glyphs.
    void EndFrame(const int* textures, int count);
    [[nodiscard]] uint64_t generation() const;
    [[nodiscard]] uint64_t TexturesEmptiedSince(uint64_t since) const;
    // While no more than one page of glyphs alone is in use.
    [[nodiscard]] bool RoomToWarm() const;
    // Closes the fonts and forgets the glyphs, deleting the pages of their own.
    void Shutdown();
    [[nodiscard]] int glyphsDrawn() const;
    // Pages of glyphs alone, holding glyphs or emptied for reuse.
    [[nodiscard]] int pages() const;
    [[nodiscard]] int pagesEmptied() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
