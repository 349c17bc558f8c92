#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/ui/UiBackend.h"
#include "platform/ui/UiMeshBuilder.h"

namespace platform {

// The UI pass of a run without pictures: lays the canvases out and builds the same batches the
// GL ES renderer would draw, with stand-in glyphs of fixed proportions, so headless runs,
// tests and benchmarks see the UI's layout, batching and text caching without a display.
class NullUiRenderer : public UiBackend {
public:
    // Lays out and builds the UI of a screen of that size; counts the draws it would take.
    void Draw(int width, int height);
    [[nodiscard]] int drawCalls() const { return static_cast<int>(mesh_.batches.size()); }
    [[nodiscard]] const UiMeshBuilder& mesh() const { return mesh_; }

    int AtlasTexture(int index, float& texelSize) override {
        texelSize = 1.f / 2048;
        return 1 + index;
    }
    void SolidTexel(int& texture, float& u, float& v) override {
        texture = 1;  // shared with the first atlas and the glyphs, as the GL ES pass has it
        u = v = 0;
    }
    int Font(const std::string&) override { return 0; }
    FontMetrics Metrics(int font, int pixelSize) override;
    const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) override;
    float Kerning(int, int, uint32_t, uint32_t) override { return 0; }

    static constexpr int kGlyphTexture = 1;

private:
    UiMeshBuilder mesh_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

}  // namespace platform
