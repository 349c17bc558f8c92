#pragma once
#include <memory>
#include <string>

#include "platform/ui/UiBackend.h"

namespace platform {

class GlyphAtlas;
class UiMeshBuilder;

// The GL ES renderer's UI pass: lays out every canvas for the viewport and draws it over the
// 3D scene in one stream of quads, batched by texture, without depth. The first sprite atlas,
// the glyphs and a white texel are layers of one array texture, so a screen of them is one draw
// at any size. Needs a current GL ES 3.0 context.
//
// A block of plain colour over the whole screen (the backdrop dimming the level behind a
// panel) would be blended over every pixel; instead it is left out and what it would do to the
// pixels under it, x -> scale * x + add, is done where they are drawn: by the scene's shaders
// and, for quads drawn before it, by the UI's.
//
// Blocks of plain colour that nothing drawn before them overlaps are drawn first, in a draw of
// their own that reads no texture, when they cover enough of the screen to pay for it.
class GlesUiPass : public UiBackend {
public:
    // x -> scale * x + add for each colour channel; the identity where nothing is folded.
    struct Dim {
        float scale = 1;
        float add[3] = {0, 0, 0};
    };

    GlesUiPass();
    ~GlesUiPass() override;
    GlesUiPass(const GlesUiPass&) = delete;
    GlesUiPass& operator=(const GlesUiPass&) = delete;

    bool Init(std::string& error);
    // Lays the UI out for the viewport and builds its stream; returns what the scene under it
    // must be drawn with, the backdrops it folded (they are not drawn).
    Dim Prepare(int width, int height);
    // Draws the stream of the last Prepare into the bound framebuffer; returns the draw calls.
    int Draw();
    void Shutdown();

    // The last Prepare: quads and texts laid out again, the area of its quads.
    [[nodiscard]] int quads() const;
    [[nodiscard]] int textLayouts() const;
    [[nodiscard]] double coveredPixels() const;
    // Blocks of plain colour drawn first without a texture (0 when too few pixels to pay), and
    // the pixels of those that could be.
    [[nodiscard]] int plainQuads() const;
    [[nodiscard]] double plainPixels() const;
    // The area of the quads the last Prepare draws (folded backdrops left out).
    [[nodiscard]] double drawnPixels() const;
    // Off: every quad in the stream's order (to compare pictures).
    void plainFirst(bool on);

    int AtlasTexture(int index, float& texelSize, int& layer) override;
    void SolidTexel(int& texture, float& u, float& v, int& layer) override;
    int Font(const std::string& path) override;
    const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) override;
    [[nodiscard]] uint64_t glyphGeneration() const override;
    [[nodiscard]] uint64_t PagesEmptiedSince(uint64_t since) const override;
    [[nodiscard]] bool RoomToWarm() const override;

    // What the last Prepare built, and where its glyphs live.
    [[nodiscard]] const UiMeshBuilder& mesh() const;
    GlyphAtlas& glyphAtlas();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
