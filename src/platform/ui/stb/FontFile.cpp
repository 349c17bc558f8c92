/*
 * Loads a TrueType file into memory and answers questions about its glyphs through stb_truetype,
 * in pixels at a given size. Open reads a path once and hands out the same instance from then on.
 * The measuring methods multiply font units by the scale for the size asked for.
 */
#include "platform/ui/FontFile.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace platform {

struct FontFile::Impl {
    std::vector<unsigned char> bytes;
    // Points into bytes, which must therefore not grow, move or be freed once stbtt_InitFont has
    // run.
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    // Pixels per font unit: with 2048 units to the em, size 32 gives 1/64, so an advance of 1024
    // units is 16 pixels.
    [[nodiscard]] float Scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
};

FontFile::FontFile() : impl_(std::make_unique<Impl>()) {}
FontFile::~FontFile() = default;

const FontFile* FontFile::Open(const std::string& path) {
    static std::map<std::string, std::unique_ptr<FontFile>> opened;
    if (auto it = opened.find(path); it != opened.end()) return it->second.get();
    std::unique_ptr<FontFile> font(new FontFile());
    Impl& s = *font->impl_;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char chunk[16384];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            s.bytes.insert(s.bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    const int offset = s.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(s.bytes.data(), 0);
    // A file that could not be opened arrives here with offset -1. The reset frees what s refers
    // to, hence the test before s is used again.
    if (offset < 0 || !stbtt_InitFont(&s.info, s.bytes.data(), offset)) font.reset();
    if (font) stbtt_GetFontVMetrics(&s.info, &s.ascent, &s.descent, &s.lineGap);
    // A failure is stored as null, so a bad path is not read a second time.
    return opened.emplace(path, std::move(font)).first->second.get();
}

// Stb's descent is negative below the baseline and is returned positive. The line height is
// rounded up after summing: at 1/64, ascent 1930, descent -500 and no gap give 31, 8 and 38, not
// 39.
FontFile::Metrics FontFile::MetricsAt(int pixelSize) const {
    const Impl& s = *impl_;
    const float k = s.Scale(pixelSize);
    return {std::ceil(static_cast<float>(s.ascent) * k), std::ceil(static_cast<float>(-s.descent) * k),
            std::ceil(static_cast<float>(s.ascent - s.descent + s.lineGap) * k)};
}

bool FontFile::Has(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float FontFile::Advance(uint32_t codepoint, int pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * impl_->Scale(pixelSize);
}

float FontFile::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    const int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * impl_->Scale(pixelSize);
}

FontFile::Box FontFile::InkBox(uint32_t codepoint, int pixelSize) const {
    const float k = impl_->Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y down
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(codepoint), k, k, &x0, &y0, &x1, &y1);
    // Turned to y up, which swaps top and bottom: y0 = -20, y1 = 4 become -4 and 20.
    return {x0, -y1, x1, -y0};
}

}  // namespace platform
