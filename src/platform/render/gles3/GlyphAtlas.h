#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UiBackend.h"

namespace platform {

// Glyphs rasterised by SDL2_ttf (FreeType) at the exact pixel size they are drawn at, packed in
// rows into free areas of the UI's shared RGBA texture as premultiplied white, each written with
// the empty gap around it (the areas need no clearing beforehand). A glyph is drawn once, when
// first asked for; later asks are a lookup. A full texture draws no new glyphs. Needs a current
// GL ES 3.0 context.
class GlyphAtlas {
public:
    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Where glyphs go: `texture`, within the given areas (pixels), filled in order.
    void SetTarget(unsigned texture, int textureSize, const int (*areas)[4], int areaCount);
    int Font(const std::string& path);
    UiBackend::FontMetrics Metrics(int font, int pixelSize);
    const UiBackend::Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint);
    float Kerning(int font, int pixelSize, uint32_t left, uint32_t right);
    // Closes the fonts and forgets the glyphs.
    void Shutdown();
    int glyphsDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
