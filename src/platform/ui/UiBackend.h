#pragma once
#include <cstdint>
#include <string>

namespace platform {

// What a renderer gives the UI mesh builder: textures for the sprite atlases and glyphs of
// fonts at a pixel size. Textures are the backend's own ids. Called only while drawing.
class UiBackend {
public:
    struct Glyph {
        float u0, v0, u1, v1;  // in its texture, v0 at the bitmap's top
        int width, height;     // bitmap pixels
        int left;              // from the pen to the bitmap's left edge
        int top;               // from the baseline up to the bitmap's top edge
        float advance;
        int texture;
    };
    struct FontMetrics {
        float ascent = 0, descent = 0, lineHeight = 0;  // pixels; descent below the baseline, positive
    };

    virtual ~UiBackend() = default;
    // The texture of SpriteLibrary's atlas `index`, loaded on first use, -1 if it cannot be;
    // `texelSize` is one atlas pixel in texture coordinates (the texture may hold more).
    virtual int AtlasTexture(int index, float& texelSize) = 0;
    // An opaque white texel for blocks of colour, preferably in the texture the glyphs and the
    // first atlas share, so they batch together.
    virtual void SolidTexel(int& texture, float& u, float& v) = 0;
    // A font file opened once; -1 if it cannot be.
    virtual int Font(const std::string& path) = 0;
    virtual FontMetrics Metrics(int font, int pixelSize) = 0;
    // The glyph of `codepoint` (with an outline of `outline` pixels around it when above 0), or
    // null when the font lacks it. Stays valid until the backend is shut down.
    virtual const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) = 0;
    virtual float Kerning(int font, int pixelSize, uint32_t left, uint32_t right) = 0;
};

}  // namespace platform
