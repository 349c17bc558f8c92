#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Locals.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Graphic.h"

namespace platform {

template <class Owner>
class TypeBuilder;
class FontFile;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
const char* ToString(TextAnchor a);

// A line (or lines, split at '\n' and, with wrap on, at spaces) of text in its rectangle.
// The font is "title" (the bold face for titles and numbers), "body" (the sans for small text)
// or the name of a font file under assets/fonts without its extension. Sizes are canvas units.
// A text too wide or too tall for its rectangle is drawn smaller, as large as fits, down to
// minFontSize (with bestFit on; off, it keeps its size and may run over); with wrap on it
// breaks at spaces first. A renderer lays the glyphs out again only when the text, the font
// size in pixels, the rectangle's size or the place of its glyphs changed; changing the text to
// one no longer than any it held before allocates nothing.
class Text : public Graphic {
public:
    std::string font = "body";
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;
    bool bestFit = true;
    int minFontSize = 0;  // the smallest best fit goes to; 0 for half of fontSize
    float lineSpacing = 1;
    bool outline = false;
    Color outlineColor{0.1f, 0.12f, 0.2f, 1};
    float outlineWidth = 4;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.35f};
    Vector2 shadowOffset{0, -6};

    Text() { raycastTarget = false; }
    static void Reflect(TypeBuilder<Text>& t);

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string_view s);
    // Whole numbers without building a string on the heap (counters change every frame).
    void SetText(long long value);
    // Grows each time the text changes.
    [[nodiscard]] uint64_t version() const { return version_; }
    // Called after every change of a text; the trace hooks in here and keeps in
    // `tracedVersion` the version it reported last.
    static inline EngineLocal<void (*)(Text&)> onAnyChange{nullptr};
    uint64_t tracedVersion = 0;

    // The font file a font name stands for, or empty when there is none.
    [[nodiscard]] static std::string FontPath(std::string_view name);

    // The smallest size best fit draws it at, in canvas units.
    [[nodiscard]] int fitFloor() const {
        return minFontSize > 0 ? std::min(minFontSize, fontSize) : (fontSize + 1) / 2;
    }

    // What the last draw laid out, in canvas units, for checks of a screen's layout: the size of
    // the block of lines, the font size it was drawn at, the characters with ink to show (or
    // that the font lacks) and the face glyphs put in the batch for them; all zero before a draw.
    struct Shown {
        float width = 0, height = 0;
        float fontSize = 0;
        int characters = 0, glyphs = 0;
        bool fits = true;  // within its rectangle (false only at the floor of best fit, or without it)
    };
    [[nodiscard]] Shown shown() const;

    // --- the renderer's cache, filled in the UI pass -----------------------------------------
    struct Glyph {
        float x0, y0, x1, y1;  // pixels at the canvas scale, from the rectangle's minimum corner
        float u0, v0, u1, v1;
        int texture;
        uint8_t layer;         // 0 shadow, 1 outline, 2 face
        uint8_t textureLayer;  // where in the texture (an array) it is
    };
    struct Layout {
        uint64_t version = 0;
        uint64_t glyphGeneration = 0;
        uint64_t pages = 0;             // UiBackend::PageBit of each glyph page it draws from
        int pixelSize = 0;              // asked for: fontSize at the canvas scale
        float width = -1, height = -1;  // the rectangle's, canvas units
        int fontId = -1;                // of `backend`
        uint64_t backend = 0;
        const FontFile* file = nullptr;
        std::vector<Glyph> glyphs;
        int count = 0;  // glyphs in use
        // What was laid out: pixels at the canvas scale.
        float canvasScale = 1;
        int fittedSize = 0;
        float blockWidth = 0, blockHeight = 0;
        int characters = 0, faces = 0;
        bool fits = true;
    };
    Layout& layoutCache() { return layout_; }

private:
    std::string text_;
    uint64_t version_ = 1;
    Layout layout_;
};

}  // namespace platform
