#pragma once
#include <memory>
#include <string>

#include "platform/ui/UiBackend.h"

namespace platform {

// The GL ES renderer's UI pass: lays out every canvas for the viewport and draws it over the
// 3D scene in one stream of quads, batched by texture, without depth. The first sprite atlas,
// the glyphs and a white texel share one texture, so a screen of them is one draw. Needs a
// current GL ES 3.0 context.
class GlesUiPass : public UiBackend {
public:
    GlesUiPass();
    ~GlesUiPass() override;
    GlesUiPass(const GlesUiPass&) = delete;
    GlesUiPass& operator=(const GlesUiPass&) = delete;

    bool Init(std::string& error);
    // Draws the UI into the bound framebuffer; returns the draw calls it made.
    int Draw(int width, int height);
    void Shutdown();

    // The last Draw: batches, quads and texts laid out again.
    [[nodiscard]] int quads() const;
    [[nodiscard]] int textLayouts() const;
    [[nodiscard]] double coveredPixels() const;

    int AtlasTexture(int index, float& texelSize) override;
    void SolidTexel(int& texture, float& u, float& v) override;
    int Font(const std::string& path) override;
    FontMetrics Metrics(int font, int pixelSize) override;
    const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) override;
    float Kerning(int font, int pixelSize, uint32_t left, uint32_t right) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
