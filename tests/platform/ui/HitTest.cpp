// The pointer in the UI: what a press hits, when a release is a click, handlers named in
// content, and drags on a scroll view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "platform/content/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiHandlers.h"

using namespace platform;

// Counts the clicks of the buttons that name it, as a screen's controller would.
class ClickCounter : public Component {
public:
    // Holds the handlers' calls in order, so a test can compare both which buttons clicked and how
    // often.
    std::vector<std::string> clicks;
    void BackBtn() { clicks.push_back("Back"); }
    void FrontBtn() { clicks.push_back("Front"); }
};
// Content names this class by the string "ClickCounter", so it has to be registered before a scene
// that uses it is built.
TOLVANE_REGISTER_COMPONENT(ClickCounter);
// Makes the method reachable from an onClick entry as "ClickCounter.BackBtn", class name and
// method name joined by a dot.
TOLVANE_REGISTER_UI_HANDLER(ClickCounter, BackBtn);
TOLVANE_REGISTER_UI_HANDLER(ClickCounter, FrontBtn);

// Records the drag notifications of the scroll view it sits beside.
class DragProbe : public Component, public DragHandler {
public:
    // One entry per notification. The event data is ignored, as the tests check only the order and
    // number of calls.
    std::vector<std::string> log;
    void OnBeginDrag(const PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(const PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { log.push_back("end"); }
};
TOLVANE_REGISTER_COMPONENT(DragProbe);

namespace {

// At 540 x 960 (half scale): Back covers x 170..370, y 430..530 px; Front, a later sibling,
// overlaps its right half (x 270..470). Elsewhere: an empty spot at the bottom left.
const char* const kButtons = R"([
  {"name": "Controller", "components": [{"type": "ClickCounter"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
                                    {"type": "Button", "onClick": [{"target": "Controller", "handler": "ClickCounter.BackBtn"}]}]},
    {"name": "Front", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [400, 200]},
                                     {"type": "Image"},
                                     {"type": "Button", "onClick": [{"target": "Controller", "handler": "ClickCounter.FrontBtn"}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]},
                                                   {"type": "Text", "text": "PLAY"}]}]}]}
])";

// Inside Back's 170..370 px but left of Front, which starts at 270.
const Vector2 kBackOnly{200, 480};
// Inside both x ranges, 170..370 and 270..470, so the order of the siblings decides which button
// is hit.
const Vector2 kOverlap{320, 480};
const Vector2 kNothing{20, 20};

// Members are public because the setup functions in the case table take a HitTest&. Each test body
// belongs to a class derived from HitTest, and protected access through a plain HitTest& would not
// compile there.
class HitTest : public uitest::UiTest {
public:
    using uitest::UiTest::Find;
    // Looks the counter up on each call, so it reads the scene loaded at that moment. That scene
    // must have a Controller object with a ClickCounter.
    std::vector<std::string>& Clicks() { return Find("Controller")->GetComponent<ClickCounter>()->clicks; }
    // Takes the name of a direct child of Canvas: "Front" becomes the path "Canvas/Front".
    Button* ButtonOf(const char* name) { return Find(std::string("Canvas/") + name)->GetComponent<Button>(); }
};

TEST_F(HitTest, AReleaseOverThePressedButtonClicksTheTopmostTarget) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture anything and reach the scene
        // through the argument instead.
        void (*setup)(HitTest&);
        Vector2 press, release;
        // The whole list expected after the release. An empty one means that no handler ran.
        std::vector<std::string> clicks;
    };
    // At half scale the label covers x 295..445 px around Front's centre at 370, so a press at 370
    // lands on the label and must still reach Front. A release at 450 is over Front alone, past
    // Back's edge at 370, which makes it a true change of button for a press that began at 200.
    const Case cases[] = {
        {"topmost wins where two overlap", [](HitTest&) {}, kOverlap, kOverlap, {"Front"}},
        {"the label inside takes no raycast, its button does", [](HitTest&) {}, {370, 480}, {370, 480}, {"Front"}},
        {"the lower one where only it lies", [](HitTest&) {}, kBackOnly, kBackOnly, {"Back"}},
        {"an inactive button is not there",
         [](HitTest& t) { t.Find("Canvas/Front")->SetActive(false); },
         kOverlap,
         kOverlap,
         {"Back"}},
        {"a button that is not interactable takes no click and still covers what is below",
         [](HitTest& t) { t.ButtonOf("Front")->interactable = false; },
         kOverlap,
         kOverlap,
         {}},
        {"a release off the button is no click", [](HitTest&) {}, kOverlap, kNothing, {}},
        {"a release over another button clicks neither", [](HitTest&) {}, kBackOnly, {450, 480}, {}},
        {"scaled to 0 in depth still clicks",
         [](HitTest& t) {
             // Only the depth is flattened, so the button keeps its full width and height on
             // screen. The matrix has no 3D inverse now, and the hit must be found all the same.
             t.Find("Canvas/Front")->transform().localScale({1, 1, 0});
         },
         kOverlap,
         kOverlap,
         {"Front"}},
        {"scaled to 0 across it covers nothing",
         [](HitTest& t) {
             // With x and y at 0 the button shrinks to a point at its pivot, so the press at 320
             // goes through to Back.
             t.Find("Canvas/Front")->transform().localScale({0, 0, 0});
         },
         kOverlap,
         kOverlap,
         {"Back"}},
        {"a press on nothing clicks nothing", [](HitTest&) {}, kNothing, kNothing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again for each case gives a new ClickCounter and undoes the previous setup.
        // Without it, clicks and inactive or scaled buttons would carry over into the next case.
        Load(kButtons);
        // Runs between loading and pressing, so the press already meets the changed scene.
        c.setup(*this);
        Press(c.press);
        // Moves with the pointer held. Where press and release are the same point this changes
        // nothing; otherwise the pointer has left the pressed button before the release.
        MoveTo(c.release);
        Release(c.release);
        EXPECT_EQ(Clicks(), c.clicks);
    }
}

TEST_F(HitTest, APressShowsThePressedLookUntilReleaseAndATapBetweenFramesStillClicks) {
    Load(kButtons);
    // Taken before the press as the size to return to: 300 x 80 canvas units, 150 x 40 px here.
    const UiRect before = Rect("Canvas/Front/Label")->screenRect();
    Press(kOverlap);
    EXPECT_TRUE(ButtonOf("Front")->pressed());
    MoveTo(kOverlap);  // the next layout shows the look (a renderer lays out again in the same frame)
    // 400 canvas units are 200 px at half scale, and the pressed look leaves 184 of them.
    EXPECT_NEAR(Rect("Canvas/Front")->screenRect().width, 200 * 0.92f, 1e-3) << "the button shrinks about its pivot";
    // The label has no press state of its own. It goes from 150 to 138 px because it inherits its
    // parent's scale.
    EXPECT_NEAR(Rect("Canvas/Front/Label")->screenRect().width, before.width * 0.92f, 1e-3) << "its label with it";
    EXPECT_TRUE(Clicks().empty()) << "no click before the release";
    Release(kOverlap);
    EXPECT_FALSE(ButtonOf("Front")->pressed());
    // Rectangles come from the last layout, so one more frame is run before the size is compared.
    Frame();
    // Compared exactly: the release must bring back the original scale, with no rounding left over
    // from the 0.92.
    EXPECT_EQ(Rect("Canvas/Front/Label")->screenRect(), before);

    // A script may press and release between two frames: Input shows only the release.
    Input::Move(kBackOnly);
    Input::Press();
    Input::Release();
    Frame();
    // The scene was not loaded again, so "Front" is still there from the first click and the quick
    // tap adds just "Back".
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Front", "Back"}));
}

// A wrong handler name must stop the scene from loading, so that it is found then and not when a
// player presses the button.
TEST_F(HitTest, HandlersNamedInContentAreCheckedWhenTheSceneLoads) {
    struct Case {
        const char* handler;
        const char* target;
        // A part of the error text, searched for within the full message.
        const char* message;
    };
    // The first name is not registered at all. The second is registered, but its target is an
    // existing object without that component, so the two cases fail at different checks.
    const Case cases[] = {
        {"ClickCounter.Nope", "Controller", "\"ClickCounter.Nope\" is no registered button handler"},
        {"ClickCounter.BackBtn", "Canvas", "\"Canvas\" has no ClickCounter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        // The JSON is cut where the target and handler go in. The raw strings end and begin at
        // those places, so the quotes around both values belong to the JSON pieces.
        const std::string objects = std::string(R"([{"name": "Controller", "components": [{"type": "ClickCounter"}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "Image"},
             {"type": "Button", "onClick": [{"target": ")") +
                                    c.target + R"(", "handler": ")" + c.handler + R"("}]}]}])";
        Scene scene("Ui");
        try {
            // Built directly into a local scene, so the exception can be caught here and each case
            // starts from an empty scene.
            Content::BuildFromText("scenes/Ui.json", std::string(R"({"objects": )") + objects + "}", scene);
            // Reached only when nothing was thrown, which means that the bad handler was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must also say which onClick entry is wrong, by its index in the list.
            EXPECT_NE(std::string(e.what()).find("onClick[0]"), std::string::npos) << e.what();
        }
    }
}

// Unrestricted movement without inertia keeps the content exactly where the pointer leaves it, so
// the final position can be checked against the pointer's travel.
TEST_F(HitTest, ADragMovesTheScrollContentNotifiesBeginDragEndAndCancelsTheCellsClick) {
    // A one-row strip of cells in a scroll view; each cell is a button.
    Load(R"([
      {"name": "Controller", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Scroll", "components": [{"type": "RectTransform", "sizeDelta": [1000, 400]}, {"type": "Image"},
                                          {"type": "ScrollRect", "content": "Canvas/Scroll/Content", "vertical": false,
                                           "movementType": "Unrestricted", "inertia": false},
                                          {"type": "DragProbe"}],
         "children": [{"name": "Content", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [0, 400]},
            {"type": "GridLayoutGroup", "cellSize": [300, 300], "spacing": [50, 0], "constraint": "FixedRowCount",
             "constraintCount": 1}],
          "children": [
            {"name": "Cell", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                            {"type": "Button", "onClick": [{"target": "Controller", "handler": "ClickCounter.BackBtn"}]}]},
            {"name": "Cell2", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}
    ])");
    auto* probe = Find("Canvas/Scroll")->GetComponent<DragProbe>();
    // Both pointers are used to the end of the test, which works because the scene is loaded only
    // once.
    RectTransform* content = Rect("Canvas/Scroll/Content");
    // The first cell spans x 20..170 px at half scale.
    Press({100, 480});
    MoveTo({104, 480});  // under the threshold: no drag yet
    EXPECT_TRUE(probe->log.empty());
    // 40 px from the press, which is past the threshold: this one move gives both "begin" and the
    // first "drag".
    MoveTo({60, 480});
    // The 5 px upwards are there to test the locked axis.
    MoveTo({0, 485});
    Release({0, 485});
    // The 4 px move left no entry, so the two "drag" entries come from the moves to 60 and to 0.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    // Travel counts from the press at 100, not from the 104 reached before the drag began, which
    // would give -208.
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -200) << "100 px at half scale is 200 canvas units";
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0) << "the vertical axis is locked";
    // The cell has moved along to x -80..70 px, so the release at 0 is still over it. Only the
    // drag can have kept it from clicking.
    EXPECT_TRUE(Clicks().empty()) << "the drag took the gesture from the cell";
    // The pressed look must end with the cancelled click, or the cell would stay shrunk.
    EXPECT_FALSE(Find("Canvas/Scroll/Content/Cell")->GetComponent<Button>()->pressed());

    // A tap on a cell without moving is still its click.
    Tap({40, 480});
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Back"}));
}

}  // namespace
