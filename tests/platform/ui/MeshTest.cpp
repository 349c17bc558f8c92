// What the UI pass is given to draw, headless: batches, quads of images and texts, and texts
// laid out only when they change.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/render/null/NullUiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Find and Rect are made public for the step functions below, which change the scene through a
// MeshTest&.
class MeshTest : public uitest::UiTest {
public:
    using uitest::UiTest::Find;
    using uitest::UiTest::Rect;

protected:
    // Kept for the whole test, so a later Draw can reuse the texts laid out by an earlier one.
    // Each test gets its own fixture and starts with nothing laid out.
    NullUiRenderer ui_;
};

// Two images (one sliced), a text with outline and shadow, a button with a label.
const char* const kScreen = R"([
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]},
                                     {"type": "Image", "sprite": "panel", "imageType": "Sliced"}]},
    {"name": "Coin", "components": [{"type": "RectTransform", "sizeDelta": [96, 96]}, {"type": "Image", "sprite": "coin"}]},
    {"name": "Count", "components": [{"type": "RectTransform", "sizeDelta": [400, 120]},
                                     {"type": "Text", "text": "125", "font": "title", "outline": true, "shadow": true}]},
    {"name": "Block", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]},
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 160]},
                                    {"type": "Image", "sprite": "button", "imageType": "Sliced", "fillAmount": 0.5},
                                    {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "PLAY"}]}]}]}
])";

TEST_F(MeshTest, ATypicalScreenIsOneBatchAndEachPartItsQuads) {
    Load(kScreen);
    ui_.Draw(540, 960);
    // panel 9 + coin 1 + "125" x 3 layers + block 1 + play's left half of 9 slices (6) + "PLAY" 4
    EXPECT_EQ(ui_.mesh().indices.size() / 6, 9u + 1 + 9 + 1 + 6 + 4);
    EXPECT_EQ(ui_.drawCalls(), 1) << "the atlas, its white texel and the glyph texture fit one batch";
    for (const auto& b : ui_.mesh().batches) EXPECT_LE(b.textureCount, UiMeshBuilder::kSlots);
}

TEST_F(MeshTest, TextsAreLaidOutAgainOnlyWhenTheirTextOrSizeChanges) {
    Load(kScreen);
    ui_.Draw(540, 960);
    // The first draw has to lay out both texts, Count and the button's label.
    EXPECT_EQ(ui_.mesh().textLayouts, 2);
    struct Step {
        const char* what;
        void (*change)(MeshTest&);
        int width, height;
        // Layouts made by that step's Draw alone, not a running total.
        int layouts;
    };
    // The steps build on each other: each change stays in the scene for those after it, so their
    // order matters.
    const Step steps[] = {
        {"nothing changed", [](MeshTest&) {}, 540, 960, 0},
        {"moved and scaled",
         [](MeshTest& t) {
             t.Rect("Canvas/Count")->anchoredPosition = {30, 40};
             // A smaller scale on the object reuses the glyphs as they are, unlike the change of
             // screen size in the last step.
             t.Find("Canvas/Count")->transform().localScale({0.5f, 0.5f, 0});
         },
         540, 960, 0},
        {"the same text set again", [](MeshTest& t) { t.Find("Canvas/Count")->GetComponent<Text>()->SetText("125"); },
         540, 960, 0},
        {"a new number", [](MeshTest& t) { t.Find("Canvas/Count")->GetComponent<Text>()->SetText(126); }, 540, 960, 1},
        {"a wider rectangle",
         [](MeshTest& t) {
             t.Rect("Canvas/Count")->sizeDelta = {500, 120};
         },
         540, 960, 1},
        {"a larger screen: more pixels per glyph", [](MeshTest&) {}, 1080, 1920, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*this);
        // In the last step the canvas scale goes from 0.5 to 1, which affects both texts and so
        // gives 2.
        ui_.Draw(s.width, s.height);
        EXPECT_EQ(ui_.mesh().textLayouts, s.layouts);
    }
}

TEST_F(MeshTest, ADisabledButtonDrawsGreyAtHalfAlpha) {
    Load(kScreen);
    // Draws first, so the mesh and the rectangle belong to the same layout, then takes the first
    // vertex exactly on the rectangle's lower left corner. The vertex is returned as a copy, so it
    // outlasts the next Draw.
    auto colourOfFirstQuadUnder = [&](const char* path) {
        ui_.Draw(540, 960);
        const UiRect r = Rect(path)->screenRect();
        for (const auto& v : ui_.mesh().vertices)
            if (v.x == r.x && v.y == r.y) return v;
        ADD_FAILURE() << "no quad at " << path;
        return UiMeshBuilder::Vertex{};
    };
    // Three different channels, so that equal ones later can only come from the disabled look. A
    // white button would pass the grey check without it.
    Find("Canvas/Play")->GetComponent<Image>()->color = {0.2f, 0.8f, 0.4f, 1};
    const auto normal = colourOfFirstQuadUnder("Canvas/Play");
    EXPECT_EQ(normal.a, 255);
    // 0.8 x 255 = 204.
    EXPECT_EQ(normal.g, 204);
    Find("Canvas/Play")->GetComponent<Button>()->interactable = false;
    const auto disabled = colourOfFirstQuadUnder("Canvas/Play");
    // Half of 255 is 127.5, rounded up.
    EXPECT_EQ(disabled.a, 128);
    // The channels began as 51, 204 and 102. Merely darkening them would keep them apart, so the
    // colour itself must be gone.
    EXPECT_EQ(disabled.r, disabled.g) << "grey";
    EXPECT_EQ(disabled.g, disabled.b);
}

}  // namespace
