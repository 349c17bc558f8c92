/*
 * Runs the UI's layout and batching with no GPU, passing itself to the mesh builder as the backend
 * and working out font answers from the pixel size alone.
 */
#include "platform/render/null/NullUiRenderer.h"

#include <cmath>

#include "platform/ui/Canvas.h"

namespace platform {

void NullUiRenderer::Draw(int width, int height) {
    Canvas::LayoutAll(width, height);
    mesh_.Build(Canvas::elements(), *this);
}

UiBackend::FontMetrics NullUiRenderer::Metrics(int, int pixelSize) {
    const float px = static_cast<float>(pixelSize);
    return {std::round(px * 0.8f), std::round(px * 0.2f), std::round(px * 1.2f)};
}

const UiBackend::Glyph* NullUiRenderer::GlyphOf(int, int pixelSize, int outline, uint32_t codepoint) {
    // The code point fills the low 32 bits and the outline the 8 above, so an outline must stay
    // within 0 to 255 to keep keys distinct. The font is left out because Font() returns 0 for
    // each path.
    const uint64_t key = (static_cast<uint64_t>(pixelSize) << 40) | (static_cast<uint64_t>(outline) << 32) | codepoint;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    const float px = static_cast<float>(pixelSize);
    Glyph g{};
    g.advance = std::round(px * 0.55f);
    if (codepoint != ' ') {
        // At 20 pixels with outline 2 this gives 10 + 4 = 14 wide and 14 + 4 = 18 high. A space
        // keeps size 0 and only advances.
        g.width = static_cast<int>(std::lround(px * 0.5f)) + 2 * outline;
        g.height = static_cast<int>(std::lround(px * 0.7f)) + 2 * outline;
    }
    g.top = static_cast<int>(std::lround(px * 0.7f)) + outline;
    g.left = -outline;
    g.u1 = g.v1 = 1;
    g.texture = kGlyphTexture;
    // An unordered_map does not move its elements when it grows, so pointers returned earlier stay
    // valid.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace platform
