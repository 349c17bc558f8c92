// Canvas scaling and anchoring: where rectangles land on screens of three shapes.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/ui/Canvas.h"

using namespace platform;

namespace {

// Adds nothing to the shared fixture but a name for this group. The tests follow one order: load
// content, change the screen or an object, run a frame, then read the results of that layout.
class LayoutTest : public uitest::UiTest {};

// A canvas with a top bar across the top, a round button in the bottom right corner inside
// the margins, a centred panel with a half-scale child, and a stretched child inset by 10.
const char* const kScreen = R"([
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                       "pivot": [0.5, 1], "sizeDelta": [0, 160]}, {"type": "Image"}]},
    {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                       "pivot": [1, 0], "anchoredPosition": [-48, 48], "sizeDelta": [200, 200]},
                                      {"type": "Image"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [800, 600]}],
     "children": [
       {"name": "Half", "scale": [0.5, 0.5, 1], "components": [{"type": "RectTransform", "pivot": [0, 0],
                                                                "sizeDelta": [200, 100]}]},
       {"name": "Inset", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                         "sizeDelta": [-20, -20]}]}]}]}
])";

// The scale is the smaller of width / 1080 and height / 1920. For 1080 x 2400 these are 1 and
// 1.25, so 1 is used; for 1920 x 1080 they are 1.78 and 0.5625, so the height decides.
TEST_F(LayoutTest, RectanglesFollowTheirAnchorsOnScreensOfThreeShapes) {
    struct Case {
        const char* name;
        int width, height;
        float scale;                                // pixels per canvas unit
        // Each is x, y, width, height. On the tall phone the panel's centre is at (540, 1200 +
        // 100), so its 800 x 600 start at (140, 1000). Half has its pivot in its own lower left
        // corner and sits on that centre, (540, 1300), at half of 200 x 100. Inset is 20 smaller
        // than the panel each way, which leaves 10 on each side.
        UiRect topBar, corner, panel, half, inset;  // pixels, origin bottom left
    };
    // Portrait at half the reference: everything halves. A taller phone keeps the width's
    // scale (1) and gains height; landscape keeps the height's scale and gains width, so the
    // reference area never leaves the screen.
    const Case cases[] = {
        {"portrait 540 x 960",
         540,
         960,
         0.5f,
         {0, 880, 540, 80},
         {416, 24, 100, 100},
         {70, 380, 400, 300},
         {270, 530, 50, 25},
         {75, 385, 390, 290}},
        {"tall phone 1080 x 2400",
         1080,
         2400,
         1.f,
         {0, 2240, 1080, 160},
         {832, 48, 200, 200},
         {140, 1000, 800, 600},
         {540, 1300, 100, 50},
         {150, 1010, 780, 580}},
        {"landscape 1920 x 1080",
         1920,
         1080,
         0.5625f,
         {0, 990, 1920, 90},
         {1780.5f, 27, 112.5f, 112.5f},
         {735, 427.5f, 450, 337.5f},
         {960, 596.25f, 56.25f, 28.125f},
         {740.625f, 433.125f, 438.75f, 326.25f}},
    };
    // Loaded once for the three screens, so the test also shows that a change of screen size alone
    // moves the rectangles.
    Load(kScreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(c.width, c.height);
        // The new size reaches the canvas and its children through the layout of this frame.
        Frame();
        EXPECT_FLOAT_EQ(Find("Canvas")->GetComponent<Canvas>()->scaleFactor(), c.scale);
        // Pairs each path with its expected rectangle, so one set of checks serves all five.
        const struct {
            const char* path;
            UiRect want;
        } rows[] = {{"Canvas/TopBar", c.topBar},
                    {"Canvas/Corner", c.corner},
                    {"Canvas/Panel", c.panel},
                    {"Canvas/Panel/Half", c.half},
                    {"Canvas/Panel/Inset", c.inset}};
        for (const auto& row : rows) {
            // Added to the outer trace, so a failure names both the screen and the rectangle.
            SCOPED_TRACE(row.path);
            const UiRect got = Rect(row.path)->screenRect();
            // The tolerance is in pixels and absorbs float rounding, as with the landscape canvas,
            // which is 1920 / 0.5625 = 3413.33 units wide.
            EXPECT_NEAR(got.x, row.want.x, 1e-3);
            EXPECT_NEAR(got.y, row.want.y, 1e-3);
            EXPECT_NEAR(got.width, row.want.width, 1e-3);
            EXPECT_NEAR(got.height, row.want.height, 1e-3);
        }
        // The whole reference area is on screen.
        const UiRect canvas = Rect("Canvas")->rect();
        // rect() is in canvas units, unlike screenRect() above. One side matches the reference and
        // the other may be longer: 1080 x 2400 on the tall phone, about 3413 x 1920 in landscape.
        EXPECT_GE(canvas.width, 1080 - 1e-3);
        EXPECT_GE(canvas.height, 1920 - 1e-3);
    }
}

TEST_F(LayoutTest, AnInactiveObjectAndItsChildrenAreLeftOutOfTheLayoutUntilActivatedAgain) {
    Load(kScreen);
    // Searches the canvas's flat list of laid out elements by object name, so a child is found
    // without its path.
    auto listed = [](const char* name) {
        for (const UiElement& e : Canvas::elements())
            if (e.rect->gameObject().name == name) return true;
        return false;
    };
    // Proves that the name is found while the panel is active. Without this, a misspelt name would
    // let the later checks for absence pass.
    ASSERT_TRUE(listed("Half"));
    // Only the parent is switched off. Half keeps its own active state and must drop out because
    // of its parent.
    Find("Canvas/Panel")->SetActive(false);
    Frame();
    EXPECT_FALSE(listed("Panel"));
    EXPECT_FALSE(listed("Half"));
    // A sibling outside the panel has to stay, which rules out a list that is simply empty.
    EXPECT_TRUE(listed("TopBar"));
    Find("Canvas/Panel")->SetActive(true);
    Frame();
    // Half comes back with its parent, without being activated itself.
    EXPECT_TRUE(listed("Half"));
}

TEST_F(LayoutTest, TheSafeAreaInsetsItsRectangleAndAGridPlacesCellsRowByRow) {
    Load(R"([
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Safe", "components": [{"type": "RectTransform"}, {"type": "SafeArea"}], "children": [
          {"name": "Grid", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                           "pivot": [0, 1], "sizeDelta": [700, 400]},
                                          {"type": "GridLayoutGroup", "cellSize": [200, 100], "spacing": [20, 10],
                                           "paddingLeft": 30, "paddingTop": 40}],
           "children": [{"name": "A", "components": [{"type": "RectTransform"}]},
                        {"name": "B", "components": [{"type": "RectTransform"}]},
                        {"name": "Off", "active": false, "components": [{"type": "RectTransform"}]},
                        {"name": "C", "components": [{"type": "RectTransform"}]},
                        {"name": "D", "components": [{"type": "RectTransform"}]}]}]}]}
    ])");
    // At the reference size the scale is 1, so canvas units and pixels are the same numbers below.
    Screen::SetSize(1080, 1920);
    // The second value insets the bottom and the fourth the top, as the two checks on the safe
    // rectangle show.
    Screen::SetSafeAreaInsets(0, 34, 0, 88);  // a notch at the top, a home bar at the bottom
    Frame();
    const UiRect safe = Rect("Canvas/Safe")->screenRect();
    EXPECT_NEAR(safe.y, 34, 1e-3);
    EXPECT_NEAR(safe.yMax(), 1920 - 88, 1e-3);
    // Three columns fit in 700 - 30 (30 + 3 x 200 + 2 x 20 = 670); the inactive child takes no cell.
    const float top = 1920 - 88;
    // Columns step by 200 + 20, giving x 30, 250 and 470. A fourth would end at 890, past the
    // grid's 700, so D starts a new row at 40 + 100 + 10 = 150 below the top. If Off took a cell,
    // C would be the one to wrap.
    const struct {
        const char* name;
        float x, yMax;
    } cells[] = {{"A", 30, top - 40}, {"B", 250, top - 40}, {"C", 470, top - 40}, {"D", 30, top - 150}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        const UiRect r = Rect(std::string("Canvas/Safe/Grid/") + cell.name)->screenRect();
        EXPECT_NEAR(r.x, cell.x, 1e-3);
        // The top edge is compared because the grid fills downwards while y grows upwards.
        EXPECT_NEAR(r.yMax(), cell.yMax, 1e-3);
        // The cells give no size of their own in the content; it comes from the grid's cellSize.
        EXPECT_NEAR(r.width, 200, 1e-3);
        EXPECT_NEAR(r.height, 100, 1e-3);
    }
}

}  // namespace

namespace {

// A layout is made when its results are first read in a frame, from the UI as it stands then:
// a frame in which nothing reads them does no work, and a read in the next frame still sees
// every change made before it. Within a frame the results hold still.
TEST_F(LayoutTest, ResultsAreMadeAtTheFramesFirstReadAndHoldForTheRestOfIt) {
    Screen::SetSize(540, 960);
    Load(kScreen);
    RectTransform* corner = Rect("Canvas/Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->screenRect(), (UiRect{416, 24, 100, 100}));

    // Moved, then frames in which nothing reads the layout.
    corner->anchoredPosition = {-48 - 100, 48};
    Frames(3);
    EXPECT_EQ(corner->screenRect(), (UiRect{366, 24, 100, 100})) << "read after frames nobody read in";

    // Moved again in the same frame: this frame's results stand until the next frame.
    corner->anchoredPosition = {-48, 48 + 100};
    EXPECT_EQ(corner->screenRect(), (UiRect{366, 24, 100, 100}));
    EXPECT_EQ(corner->LocalToScreen({0, 0}), (Vector2{466, 24})) << "the pivot, bottom right";
    Frame();
    EXPECT_EQ(corner->screenRect(), (UiRect{416, 74, 100, 100}));
    EXPECT_EQ(Canvas::elements().size(), 6u) << "the canvas and its five rectangles";
}

}  // namespace
