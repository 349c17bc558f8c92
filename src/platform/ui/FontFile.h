#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A font file's own measures, read by the stb backend: what texts are laid out with, in a
// window and headless alike, so both place every line and glyph the same. Rasterising is the
// renderer's; this never draws. Sizes are pixels per em.
class FontFile {
public:
    struct Metrics {
        float ascent = 0, descent = 0, lineHeight = 0;  // whole pixels; descent below the baseline, positive
    };
    // The ink of a glyph: pixels from the pen (x right) and the baseline (y up); empty for none.
    struct Box {
        int left = 0, bottom = 0, right = 0, top = 0;
        [[nodiscard]] bool empty() const { return right <= left || top <= bottom; }
    };

    // Read once per path for the life of the process; null when the file is missing or is no font.
    static const FontFile* Open(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    [[nodiscard]] Metrics MetricsAt(int pixelSize) const;
    [[nodiscard]] bool Has(uint32_t codepoint) const;
    // Unrounded, so a line's width is the same sum at every size.
    [[nodiscard]] float Advance(uint32_t codepoint, int pixelSize) const;
    [[nodiscard]] float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    [[nodiscard]] Box InkBox(uint32_t codepoint, int pixelSize) const;

private:
    FontFile();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
