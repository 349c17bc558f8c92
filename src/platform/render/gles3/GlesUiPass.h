#pragma once
#include <memory>
#include <string>

#include "platform/ui/UiBackend.h"

namespace platform {

// The GL ES renderer's UI pass: lays out every canvas for the viewport and draws it over the
// 3D scene in one stream of quads, batched by texture (a draw binds up to four: the sprite
// atlas, the glyph pages), without depth. Needs a current GL ES 3.0 context.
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

    int AtlasTexture(int index) override;
    int WhiteTexture() override;
    int Font(const std::string& path) override;
    FontMetrics Metrics(int font, int pixelSize) override;
    const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) override;
    float Kerning(int font, int pixelSize, uint32_t left, uint32_t right) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
