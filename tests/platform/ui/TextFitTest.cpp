// Texts that do not fit their rectangle, headless: drawn as large as fits down to their floor,
// or broken into lines where the rectangle is tall enough, never beyond it; and what a draw
// reports of each text for checks of a screen (its block, its size, its glyphs).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiTestKit.h"
#include "platform/render/null/NullUiRenderer.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// At 1080 x 1920 a canvas unit is a pixel.
const char* const kScreen = R"([
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Sign", "components": [{"type": "RectTransform", "sizeDelta": [600, 120]},
                                    {"type": "Text", "text": "PLAY", "fontSize": 80}]}]}
])";

// Every test changes the one text on the canvas, draws it without a screen and compares two
// accounts of the result: what the text reports of itself through shown(), and the quads left in
// the renderer's mesh. Draw has to come before either is read, since both describe the latest
// draw.
class TextFitTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // The base sets up first, as Load and Find come from it.
        uitest::UiTest::SetUp();
        Load(kScreen);
        text_ = Find("Canvas/Sign")->GetComponent<Text>();
    }
    // Drawn at the size where a canvas unit is a pixel, so the reported sizes compare directly
    // with sizeDelta.
    Text::Shown Draw() {
        ui_.Draw(1080, 1920);
        return text_->shown();
    }
    // The box of the quads drawn, in pixels.
    UiRect Ink() const {
        // The limits start inside out, so the first vertex replaces all four. With no vertices the
        // width comes out as -2e9, not zero.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : ui_.mesh().vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    NullUiRenderer ui_;
    Text* text_ = nullptr;
};

TEST_F(TextFitTest, ATextTooLargeForItsRectangleIsDrawnAsLargeAsFitsAndNeverBeyondIt) {
    const struct {
        const char* what;
        const char* text;
        float width, height;
        bool wrap, bestFit;
        // Zero sets no floor of its own; the checks below then expect 40, half the font size of
        // 80.
        int minFontSize;
        bool shrinks, fits;
        int lines;  // at least
    } cases[] = {
        {"fits: its own size", "PLAY", 600, 120, false, true, 0, false, true, 1},
        {"too wide: smaller", "WATCH A VIDEO", 400, 120, false, true, 0, true, true, 1},
        {"too tall: smaller", "PLAY", 600, 60, false, true, 0, true, true, 1},
        {"too wide with wrap and room for lines: broken at spaces", "WATCH A VIDEO", 400, 300, true, true, 0, false,
         true, 2},
        {"too wide with wrap, one line tall: smaller", "WATCH A VIDEO", 400, 100, true, true, 0, true, true, 1},
        {"too wide at its floor: the floor, and says so", "WATCH A VIDEO TO GO ON", 200, 120, false, true, 40, true,
         false, 1},
        {"too wide without best fit: its size, and says so", "WATCH A VIDEO TO GO ON", 400, 120, false, false, 0, false,
         false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        text_->SetText(c.text);
        text_->wrap = c.wrap;
        text_->bestFit = c.bestFit;
        text_->minFontSize = c.minFontSize;
        // Set again for every row, because the end of the loop leaves a smaller size behind.
        text_->fontSize = 80;
        Rect("Canvas/Sign")->sizeDelta = {c.width, c.height};
        const Text::Shown s = Draw();
        EXPECT_EQ(s.fits, c.fits);
        if (c.shrinks) {
            EXPECT_LT(s.fontSize, 80);
            EXPECT_GE(s.fontSize, c.minFontSize ? c.minFontSize : 40) << "not below the floor";
        } else {
            EXPECT_EQ(s.fontSize, 80);
        }
        // A line is taken as 1.1 times the font size. At 80 that is 88, and a block taller than
        // 132, midway to a second line, counts as broken into lines.
        const float oneLine = s.fontSize * 1.1f;
        EXPECT_EQ(s.height > oneLine * 1.5f, c.lines > 1) << s.height;
        // A text that does not fit must report its true width, beyond the rectangle. The checks
        // below hold only for one that fits.
        if (!c.fits) {
            EXPECT_GT(s.width, c.width);
            continue;
        }
        EXPECT_LE(s.width, c.width);
        EXPECT_LE(s.height, c.height);
        // The quads are measured too, so a wrong report cannot pass alone; one pixel of slack is
        // allowed on each side.
        const UiRect rect = Rect("Canvas/Sign")->screenRect(), ink = Ink();
        EXPECT_GE(ink.x, rect.x - 1);
        EXPECT_LE(ink.xMax(), rect.xMax() + 1);
        EXPECT_GE(ink.y, rect.y - 1);
        EXPECT_LE(ink.yMax(), rect.yMax() + 1);
        if (!c.shrinks) continue;
        // As large as fits: one size up, as it is, runs over.
        const int fitted = static_cast<int>(s.fontSize);
        // Without best fit the size is used as given, so the draw shows what one size larger would
        // take up.
        text_->bestFit = false;
        text_->fontSize = fitted + 1;
        const Text::Shown up = Draw();
        // Either direction will do: with wrap on, a larger text may break into another line and
        // grow too tall instead of too wide.
        EXPECT_TRUE(up.width > c.width || up.height > c.height) << "size " << fitted + 1 << " fits as well";
    }
}

TEST_F(TextFitTest, ADrawReportsTheCharactersToShowAndTheGlyphsPutInTheBatch) {
    const struct {
        const char* text;
        // Spaces and line breaks count in neither: "NO, THANKS" has ten characters and gives 9. A
        // character missing from the font counts as one to show but gives no glyph, hence 3 and 2.
        // Its three bytes are a single character, and the literal is split after them so that the
        // B is not read as part of the hex escape.
        int characters, glyphs;
    } cases[] = {
        {"PLAY", 4, 4},
        {"NO, THANKS", 9, 9},
        {"TWO\nLINES", 8, 8},
        {"A\xe4\xb8\x80"
         "B",
         3, 2},  // a character the font lacks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text_->SetText(c.text);
        const Text::Shown s = Draw();
        EXPECT_EQ(s.characters, c.characters);
        EXPECT_EQ(s.glyphs, c.glyphs);
        // Six indices make the two triangles of a quad.
        EXPECT_EQ(ui_.mesh().indices.size() / 6, static_cast<size_t>(c.glyphs)) << "a quad for each glyph";
        // Asserted because the next line reads the first entry.
        ASSERT_EQ(ui_.mesh().drawnTexts.size(), 1u);
        EXPECT_EQ(ui_.mesh().drawnTexts[0], text_);
    }
    // Only the alpha changes; the text keeps its characters, so the empty list comes from its
    // being invisible.
    text_->color.a = 0;
    Draw();
    EXPECT_TRUE(ui_.mesh().drawnTexts.empty()) << "an invisible text is not drawn";
}

}  // namespace
