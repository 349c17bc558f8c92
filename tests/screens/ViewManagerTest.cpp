/*
 * Checks how the view manager switches the canvas's views when a scene has loaded, keeps one
 * canvas across scene loads, runs its tweens and delays a scene change. Most tests build a canvas
 * with MakeCanvas, run engine frames by hand and read the objects back; the two that load real
 * scenes reach the manager through ViewManager::Instance. Game time advances by a fixed step per
 * frame, so how far a tween or a delay has come follows from the number of frames run.
 */
#include <algorithm>
#include <cmath>

#include "level/IngameManager.h"
#include "platform/core/SceneManager.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"
#include "screens/PlayingViewController.h"
#include "screens/ScreensTestKit.h"
#include "services/EasyType.h"

using platform::Vector2;
using screenstest::activity;

namespace {

class ViewManagerTest : public screenstest::ScreensFixture {};

// Each view starts active except the one the name belongs to, so both the activation and the
// deactivations show in the log.
TEST_F(ViewManagerTest, ASceneNameShowsItsViewAndHidesTheOthersInItsOrderAndAnyOtherNameChangesNothing) {
    struct Case {
        const char* name;
        const char* shown;  // null: nothing changes
        std::vector<std::string> log;
    };
    // The order of the deactivations is not one fixed list with the shown view left out: Skin
    // hides HomeView before IngameView, Loading hides IngameView before HomeView. That is why each
    // row spells out its whole log. Names match exactly, so a different case or a trailing space
    // selects no view.
    const Case cases[] = {
        {"Home", "HomeView", {"HomeView+", "LoadingView-", "IngameView-", "SkinView-"}},
        {"Ingame", "IngameView", {"IngameView+", "LoadingView-", "HomeView-", "SkinView-"}},
        {"Skin", "SkinView", {"SkinView+", "LoadingView-", "HomeView-", "IngameView-"}},
        {"Loading", "LoadingView", {"LoadingView+", "IngameView-", "HomeView-", "SkinView-"}},
        {"home", nullptr, {}},
        {"INGAME", nullptr, {}},
        {"Loading ", nullptr, {}},
        {"", nullptr, {}},
        {"Environment", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewManager* views = MakeCanvas();
        platform::Component* all[] = {views->homeViewControl.get(), views->loadingViewControl.get(),
                                      views->ingameViewControl.get(), views->skinViewControl.get()};
        for (platform::Component* v : all) v->gameObject().SetActive(!c.shown || v->gameObject().name != c.shown);
        // Drops whatever building the canvas and setting up the views logged, so the comparison
        // sees just the call below.
        activity.clear();
        views->OnLoadingSceneDone(c.name);
        EXPECT_EQ(activity, c.log);
        for (platform::Component* v : all)
            EXPECT_EQ(v->gameObject().activeSelf(), c.shown ? v->gameObject().name == c.shown : true)
                << v->gameObject().name;
        platform::Destroy(&views->gameObject());
        // The next case builds another canvas. With Instance still set, its manager would count as
        // a second copy and destroy its own canvas, as the duplicate test below shows.
        ViewManager::Instance = nullptr;
    }
}

TEST_F(ViewManagerTest, ShowingAViewCallsItsOnShow) {
    ViewManager* views = MakeCanvas();
    platform::GameObject* label = platform::GameObject::Create("CurrentLevel", &views->homeViewControl->transform());
    label->AddComponent<platform::RectTransform>();
    views->homeViewControl->currentLevelTxt = label->AddComponent<platform::Text>();
    // The level has to be stored before the view is shown, because the label is filled during
    // OnLoadingSceneDone: no frame runs between that call and the check.
    platform::Prefs::SetInt("TOLVANE_SAVED_LEVEL", 7);
    views->OnLoadingSceneDone("Home");
    EXPECT_EQ(views->homeViewControl->currentLevelTxt->text(), "LEVEL: 7");
}

// The shipped scenes each hold the canvas: the first one stays, a later copy goes before
// anything on it wakes, and the first one's views serve the new scene.
TEST_F(ViewManagerTest, TheSecondViewManagerDestroysItsCanvasAtOnceAndTheFirstKeepsItsViews) {
    std::string error;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Home", error)) << error;
    Frame();
    ViewManager* first = ViewManager::Instance.get();
    ASSERT_NE(first, nullptr);
    HomeViewController* home = first->HomeViewController();
    EXPECT_TRUE(home->gameObject().activeInHierarchy());
    EXPECT_EQ(platform::Canvas::activeCount(), 1);

    // The checks up to the next Frame() run straight after the load, so the copy must be gone by
    // the time LoadNow returns, not a frame later.
    ASSERT_TRUE(platform::SceneManager::LoadNow("Skin", error)) << error;
    // The copy's own canvas never came on: one canvas is enabled, the first.
    EXPECT_EQ(platform::Canvas::activeCount(), 1);
    EXPECT_EQ(ViewManager::Instance.get(), first);
    const platform::GameObject* copy = platform::SceneManager::GetActiveScene().Find("Canvas");
    EXPECT_TRUE(!copy || copy->IsDestroyed()) << "the new scene's canvas is still there";
    // After this frame the first manager has reacted to the new scene: same HomeViewController as
    // before, now hidden, with its own skin view shown.
    Frame();
    EXPECT_EQ(first->HomeViewController(), home);
    EXPECT_FALSE(home->gameObject().activeInHierarchy());
    EXPECT_TRUE(first->SkinViewController()->gameObject().activeInHierarchy());
}

// --- tweens ----------------------------------------------------------------------------------

TEST_F(ViewManagerTest, AMoveAlreadyOnItsEndToTheNearestWholeUnitDoesNothing) {
    struct Case {
        Vector2 current, end;
        bool moves;
    };
    // Just the current position is rounded; the end is compared as given. So 100.5 rounds to 100
    // and counts as being on 100 but not on 101, and an end of 100.5 is never met, even from 100.5
    // itself. Both axes must match: {100, 0} to {100, 1} moves.
    const Case cases[] = {
        {{99.6f, -0.4f}, {100, 0}, false}, {{100.5f, 0}, {100, 0}, false},  // halves go to even
        {{101.5f, 0}, {102, 0}, false},    {{100.5f, 0}, {101, 0}, true},
        {{100.5f, 0}, {100.5f, 0}, true},  // a fractional end always restarts
        {{100, 0}, {100, 1}, true},
    };
    ViewManager* views = MakeCanvas();
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current.x << "," << c.current.y << " -> " << c.end.x << "," << c.end.y);
        platform::RectTransform* rect = Rect(views->transform(), c.current);
        views->MoveRect(rect, {-500, 300}, c.end, 0);  // duration 0: a move stays on its start
        Frames(3);
        const Vector2 expected = c.moves ? Vector2{-500, 300} : c.current;
        EXPECT_EQ(rect->anchoredPosition.x, expected.x);
        EXPECT_EQ(rect->anchoredPosition.y, expected.y);
    }
}

TEST_F(ViewManagerTest, ADurationOfZeroOrLessLeavesTheStartValues) {
    ViewManager* views = MakeCanvas();
    Frame();
    // The start values are written even though no step follows, so the rectangles do not keep
    // their earlier state and do not jump to the end either.
    for (float duration : {0.f, -1.f}) {
        platform::RectTransform* moved = Rect(views->transform(), {0, 0});
        platform::RectTransform* scaled = Rect(views->transform(), {0, 0});
        auto* image = scaled->gameObject().AddComponent<platform::Image>();
        image->color = {1, 0, 0, 1};
        views->MoveRect(moved, {10, 20}, {300, 400}, duration);
        views->ScaleRect(scaled, {0.5f, 0.25f}, {1, 1}, duration);
        views->StartCoroutine(views->CRFadingImage(image, 0.2f, 1, duration));
        Frames(5);
        EXPECT_EQ(moved->anchoredPosition.x, 10);
        EXPECT_EQ(moved->anchoredPosition.y, 20);
        const platform::Vector3 s = scaled->localScale();
        EXPECT_EQ(s.x, 0.5f);
        EXPECT_EQ(s.y, 0.25f);
        // ScaleRect takes two-component values and leaves z at 0, not at the usual 1.
        EXPECT_EQ(s.z, 0.f);
        EXPECT_FLOAT_EQ(image->color.a, 0.2f);
        EXPECT_EQ(image->color.r, 1);
    }
}

// Frame by frame: the first step runs as the tween starts, with the frame's time step.
TEST_F(ViewManagerTest, ATweenEasesEachFrameAndEndsWithoutASnap) {
    ViewManager* views = MakeCanvas();
    Frame();
    platform::RectTransform* rect = Rect(views->transform(), {0, 0});
    views->ScaleRect(rect, {0, 0}, {1, 2}, 0.5f);
    float t = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Repeats the tween's own arithmetic. The last step may carry t past 0.5, so the ratio can
        // exceed 1; the clamp bounds the eased value, and no exact end value is written
        // afterwards. The 0.5 s take about 30 frames, and the remaining ones check that the scale
        // then holds.
        if (t < 0.5f) t += static_cast<float>(kStep);
        const float f = std::clamp(Tolvane::EasyType::EaseInOutQuart(t / 0.5f), 0.f, 1.f);
        EXPECT_FLOAT_EQ(rect->localScale().x, f) << frame;
        EXPECT_FLOAT_EQ(rect->localScale().y, 2 * f) << frame;
        EXPECT_EQ(rect->localScale().z, 0.f);
        Frame();
    }
}

TEST_F(ViewManagerTest, ARectangleHiddenWhileItsMoveRunsIsStillMovedToTheEnd) {
    ViewManager* views = MakeCanvas();
    views->OnLoadingSceneDone("Home");
    Frame();
    platform::RectTransform* rect = Rect(views->homeViewControl->transform(), {0, 400});
    views->MoveRect(rect, {0, 400}, {0, 0}, 0.5f);
    Frames(5);
    // Five frames are about 0.08 s of the 0.5 s move, so it is still under way. The rectangle is a
    // child of the home view and turns inactive with it, yet the move must go on, so it cannot
    // depend on the rectangle being active.
    views->OnLoadingSceneDone("Loading");  // the home view goes
    ASSERT_FALSE(rect->gameObject().activeInHierarchy());
    Frames(60);
    EXPECT_NEAR(rect->anchoredPosition.y, 0, 1e-3);
}

TEST_F(ViewManagerTest, ASceneChangeWaitsItsDelayInGameTimeAndHoldsWhileTheGameIsPaused) {
    std::string error;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Home", error)) << error;
    Frame();
    ViewManager::Instance->LoadScene("Skin", 0.3f);
    // Two seconds' worth of paused frames, far more than the 0.3 s delay, must not use up any of
    // it.
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(platform::Engine::Frame(kStep, true, error)) << error;
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "Home");
    EXPECT_EQ(SceneLoader::targetScene.get(), "");
    Frames(17);  // 0.283 s of game time
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "Home");
    // Brings the total to 19 unpaused frames, about 0.317 s, just past the delay. The change goes
    // through the Loading scene first, with targetScene naming the scene that follows it.
    Frames(2);
    EXPECT_EQ(SceneLoader::targetScene.get(), "Skin");
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "Loading");
    Frames(30);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "Skin");
    EXPECT_TRUE(ViewManager::Instance->SkinViewController()->gameObject().activeInHierarchy());
}

}  // namespace
