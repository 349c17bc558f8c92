#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiBackend.h"
#include "platform/ui/UiMeshBuilder.h"

namespace platform {

class FontFile;

// The UI pass of a run without pictures: lays the canvases out and builds the same batches the
// GL ES renderer would draw, texts laid out from the same font files and each glyph the size
// of its ink, so headless runs, tests and benchmarks see the UI's layout, batching and text
// caching without a display.
class NullUiRenderer : public UiBackend {
public:
    // Lays out and builds the UI of a screen of that size; counts the draws it would take.
    void Draw(int width, int height);
    [[nodiscard]] int drawCalls() const { return static_cast<int>(mesh_.batches.size()); }
    [[nodiscard]] const UiMeshBuilder& mesh() const { return mesh_; }

    int AtlasTexture(int index, float& texelSize, int& layer) override {
        texelSize = 1.f / 1024;
        layer = 0;
        return 1 + index;
    }
    void SolidTexel(int& texture, float& u, float& v, int& layer) override {
        texture = 1;  // shared with the first atlas and the glyphs, as the GL ES pass has it
        u = v = 0;
        layer = 1;
    }
    int Font(const std::string& path) override;
    const Glyph* GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) override;

    static constexpr int kGlyphTexture = 1;

private:
    UiMeshBuilder mesh_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<const FontFile*> fonts_;
};

}  // namespace platform
