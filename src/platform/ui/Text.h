#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/Graphic.h"

namespace platform {

template <class Owner>
class TypeBuilder;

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
// A renderer lays the glyphs out again only when the text, the font size in pixels or the
// rectangle's size changed; changing the text to one no longer than any it held before
// allocates nothing.
class Text : public Graphic {
public:
    std::string font = "body";
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;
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
    static inline void (*onAnyChange)(Text&) = nullptr;
    uint64_t tracedVersion = 0;

    // The font file a font name stands for, or empty when there is none.
    [[nodiscard]] static std::string FontPath(std::string_view name);

    // --- the renderer's cache, filled in the UI pass -----------------------------------------
    struct Glyph {
        float x0, y0, x1, y1;  // pixels at the canvas scale, from the rectangle's minimum corner
        float u0, v0, u1, v1;
        int texture;
        uint8_t layer;  // 0 shadow, 1 outline, 2 face
    };
    struct Layout {
        uint64_t version = 0;
        int pixelSize = 0;
        float width = -1, height = -1;
        int fontId = -1;
        std::vector<Glyph> glyphs;
        int count = 0;  // glyphs in use
    };
    Layout& layoutCache() { return layout_; }

private:
    std::string text_;
    uint64_t version_ = 1;
    Layout layout_;
};

}  // namespace platform
