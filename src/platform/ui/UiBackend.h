#pragma once
#include <cstdint>
#include <string>

namespace platform {

// What a renderer gives the UI mesh builder: textures for the sprite atlases and the bitmaps of
// glyphs at a pixel size. Where glyphs go on a line comes from the font file (FontFile), the
// same for every backend. Textures are the backend's own ids, each with layers (an array
// texture; a plain picture is layer 0). Called only while drawing.
class UiBackend {
public:
    struct Glyph {
        float u0, v0, u1, v1;  // in its texture, v0 at the bitmap's top
        int width, height;     // bitmap pixels; 0 for a glyph without ink
        int left;              // from the pen to the bitmap's left edge
        int top;               // from the baseline up to the bitmap's top edge
        int texture;
        int layer;  // of the texture
        int page;   // where it lives in the backend's glyph store: PageBit(page) marks it
    };

    virtual ~UiBackend() = default;
    // Tells backends apart, as their font ids are their own (an address may be reused).
    [[nodiscard]] uint64_t backendId() const { return id_; }
    // The texture of SpriteLibrary's atlas `index`, loaded on first use, -1 if it cannot be;
    // `texelSize` is one atlas pixel in texture coordinates (the texture may hold more), `layer`
    // the layer it is in.
    virtual int AtlasTexture(int index, float& texelSize, int& layer) = 0;
    // An opaque white texel for blocks of colour, preferably in the texture the glyphs and the
    // first atlas share, so they batch together.
    virtual void SolidTexel(int& texture, float& u, float& v, int& layer) = 0;
    // A font file opened once for drawing; -1 if it cannot be.
    virtual int Font(const std::string& path) = 0;
    // The bitmap of `codepoint` at that size (grown by `outline` pixels on every side when above
    // 0), drawn when first asked for; null when the font lacks it. Valid while glyphGeneration()
    // stays the same.
    virtual const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) = 0;
    // Grows when glyphs handed out before may have moved (their page was given to others).
    [[nodiscard]] virtual uint64_t glyphGeneration() const { return 0; }
    // The glyph pages emptied since generation `since`, as PageBit: a text laid out with glyphs
    // in one of them is laid out again.
    [[nodiscard]] virtual uint64_t PagesEmptiedSince(uint64_t since) const {
        (void)since;
        return 0;
    }
    [[nodiscard]] static uint64_t PageBit(int page) { return uint64_t{1} << (static_cast<unsigned>(page) % 64); }
    // Whether glyphs of views not shown yet may be drawn ahead of need without crowding out
    // those on screen.
    [[nodiscard]] virtual bool RoomToWarm() const { return true; }

private:
    static inline uint64_t made_ = 0;
    uint64_t id_ = ++made_;
};

}  // namespace platform
