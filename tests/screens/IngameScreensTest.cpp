// The in-game screens on the shipped "Ingame" scene: the HUD's bar, the revive offer and its
// countdown, the end of a level with its coins, and the buttons as a player taps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/IngameManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/RoadPathController.h"
#include "screens/CoinFlyController.h"
#include "screens/EndGameViewController.h"
#include "screens/IngameViewController.h"
#include "screens/PlayingViewController.h"
#include "screens/ReviveViewController.h"
#include "screens/SceneLoader.h"
#include "screens/ViewManager.h"
#include "services/AdManager.h"
#include "services/CoinManager.h"
#include "services/PlayerPrefsKey.h"
#include "services/ServicesManager.h"
#include "support/GameFixture.h"

namespace {

using Tolvane::IngameState;

// Cases drive the engine by hand: helpers load the level, feed touches and step frames, then read
// the state back from the live objects. Pointers and references taken from a scene hold just until
// the next Fresh or scene load.
class IngameScreensTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Content::InstallSceneBuilder();
        // The poll hook does nothing but begin an input frame, so the presses a frame sees are
        // those the test queued before calling Frame.
        platform::Engine::hooks().pollInput = [] { platform::Input::BeginFrame(); };
    }

    // A new engine for the next case of a table: the services, their ads and the canvas are
    // made once per engine.
    void Fresh() {
        // The old engine has to be down before SetUp builds the next. Whatever was fetched
        // earlier, the level pointer included, must be fetched again afterwards.
        TearDown();
        SetUp();
    }

    // The level scene as the game opens it, the ad networks set up by `ads` (--ads form) when
    // it is the engine's first.
    IngameManager* StartLevel(const std::string& ads = "", int level = 1) {
        // Ads setting and saved level both go in before the load, since the scene picks them up as
        // it opens; a level of 7 stored here comes back as CurrentLevel() 7.
        platform::AdNetworks::SetCommandLine(ads);
        platform::Prefs::SetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, level);
        std::string error;
        EXPECT_TRUE(platform::SceneManager::LoadNow("Ingame", error)) << error;
        // One frame runs before the instance is read. A failed load is recorded but does not stop
        // the test, so callers that care assert on the returned pointer.
        Frame();
        return IngameManager::Instance.get();
    }

    // Looked up through the ViewManager on each call, so after a scene change these accessors give
    // the new scene's controllers, while a reference kept from before would be stale.
    static IngameViewController& Ingame() { return *ViewManager::Instance->IngameViewController(); }
    static PlayingViewController& Playing() { return *Ingame().playingViewControl; }
    static ReviveViewController& Revive() { return *Ingame().reviveViewControl; }
    static EndGameViewController& End() { return *Ingame().endGameViewControl; }
    static Tolvane::CoinManager& Coins() { return *Tolvane::ServicesManager::Coins(); }
    // Looks at the whole parent chain: a view that is itself switched on still counts as down when
    // an ancestor is off.
    static bool Up(const platform::Component& c) { return c.gameObject().activeInHierarchy(); }

    // A press and release on the control's centre, as a finger would, and the frame it lands in.
    static bool Tap(const std::string& control) {
        // An unknown control returns false before any input is sent and without running a frame.
        // True means the touch was delivered, not that the button acted on it.
        platform::Vector2 center;
        if (!platform::EventSystem::ControlCenter(control, center)) return false;
        // The pointer is moved first so that the press lands on the control; press and release
        // then fall in the same frame.
        platform::Input::Move(center);
        platform::Input::Press();
        platform::Input::Release();
        Frame();
        return true;
    }
    // Frames until `seconds` of game time have passed since `since`.
    static void RunUntil(double since, double seconds) {
        while (platform::Time::timeAsDouble() < since + seconds - 1e-6) Frame();
    }
    static double Now() { return platform::Time::timeAsDouble(); }
    // The car falls as a player's would: a touch too short for the first road. Returns once the
    // level has left play (the offer or the game over).
    static void Fall(IngameManager& level) {
        while (!level.NewestRoadPathControl() || level.NewestRoadPathControl()->IsTouchDisabled()) Frame();
        // The touch is held for a single frame, which leaves the road too short to carry the car.
        // The wait above is needed because a press made while touch is disabled would be lost.
        platform::Input::Press();
        Frame();
        platform::Input::Release();
        while (level.IngameState() == IngameState::Ingame_Playing) Frame();
    }
    static bool VideoPending() { return Tolvane::ServicesManager::Ads()->IsRewardedVideoPending(); }
};

// One frame at 60 per second. Time checks allow one and a half of these, 25 ms, because a change
// is seen at the end of the frame it happens in.
constexpr double kFrame = 1.0 / 60;

TEST_F(IngameScreensTest, ReviveCountdownCountsDownEachSecondAndEndsTheLevelASecondAfterItsLastNumber) {
    struct Case {
        float wait;
        std::vector<std::string> texts;
        double gameOverAt;  // seconds after the offer
    };
    // With n numbers shown, the k-th appears k seconds after the offer and the level ends at n +
    // 1. A wait of 5 gives five numbers and ends at 6; 2.5 gives three, at 1, 2 and 3 seconds, and
    // ends at 4.
    const Case cases[] = {
        {5, {"5", "4", "3", "2", "1"}, 6.0},
        {0, {}, 1.0},  // no number at all
        {2.5f, {"2.5", "1.5", "0.5"}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        Fresh();
        IngameManager* level = StartLevel();
        ASSERT_TRUE(level);
        // Set before the fall, because the offer and its countdown start within Fall.
        level->reviveWaitTime = c.wait;
        Fall(*level);
        ASSERT_EQ(level->IngameState(), IngameState::Ingame_Revive);
        ASSERT_TRUE(Up(Revive()));
        EXPECT_FALSE(Up(Playing()));
        const double offer = Now();
        platform::Text& count = *Revive().reviveCounTxt;
        std::vector<std::string> texts;
        std::vector<double> at;
        double gameOver = -1;
        // The text already there when the offer opens is the baseline, so the list holds changes
        // alone and the empty opening second adds no entry.
        std::string last = count.text();
        // Eight seconds bounds the loop beyond the longest case, which ends at 6. If the game over
        // never comes, gameOver stays -1 and the check below fails instead of hanging.
        while (Now() < offer + 8 && gameOver < 0) {
            Frame();
            if (count.text() != last) {
                last = count.text();
                texts.push_back(last);
                at.push_back(Now() - offer);
            }
            if (level->IngameState() == IngameState::Ingame_GameOver) gameOver = Now() - offer;
        }
        EXPECT_EQ(texts, c.texts);
        for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 1.0 + static_cast<double>(i), 1.5 * kFrame) << i;
        EXPECT_NEAR(gameOver, c.gameOverAt, 1.5 * kFrame);
        EXPECT_FALSE(VideoPending());
    }
}

TEST_F(IngameScreensTest, ReviveButtonPlaysTheVideoDuringTheOfferAndDoesNothingAfterTheCountdownsGameOver) {
    IngameManager* level = StartLevel();
    ASSERT_TRUE(level);
    // Coins are in hand so that a wrongly granted doubling would show later as 10 instead of 5.
    Coins().AddCollectedCoins(5);
    Fall(*level);
    RunUntil(Now(), 1.5);
    ASSERT_TRUE(Tap("ReviveButton"));
    EXPECT_FALSE(Up(Revive())) << "the offer goes at once";
    EXPECT_TRUE(VideoPending());
    RunUntil(Now(), 0.5);
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_Playing);
    EXPECT_TRUE(level->IsRevived());

    // The countdown runs out; the offer stays on screen one second longer.
    Fresh();
    // Fresh destroyed the first level, so the pointer has to be taken again before use.
    level = StartLevel();
    Coins().AddCollectedCoins(5);
    // With a wait of 1 the number shows at one second and the game over follows at two.
    level->reviveWaitTime = 1;
    Fall(*level);
    while (level->IngameState() != IngameState::Ingame_GameOver) Frame();
    ASSERT_TRUE(Up(Revive()));
    ASSERT_TRUE(Tap("ReviveButton")) << "still on screen, so a finger can reach it";
    EXPECT_FALSE(VideoPending()) << "no video asked for";
    // Longer than the one second between game over and end screen, so a late video or revive would
    // have shown by now.
    RunUntil(Now(), 1.2);
    EXPECT_FALSE(VideoPending());
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_GameOver);
    EXPECT_TRUE(Up(End()));
    EXPECT_EQ(Coins().CollectedCoins(), 5) << "nothing doubled";
}

TEST_F(IngameScreensTest, CloseInTheOpeningSecondEndsTheLevelAtOnceAndTheEndScreenComesOneSecondLater) {
    IngameManager* level = StartLevel();
    Fall(*level);
    RunUntil(Now(), 0.5);
    EXPECT_EQ(Revive().reviveCounTxt->text(), "") << "no number before the first second";
    ASSERT_TRUE(Tap("ReviveCloseButton"));
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_GameOver);
    EXPECT_FALSE(Up(Revive()));
    const double over = Now();
    // Stops one frame short of the second, then runs to it, which pins the end screen's arrival to
    // a single frame.
    RunUntil(over, 1.0 - kFrame);
    EXPECT_FALSE(Up(End()));
    RunUntil(over, 1.0);
    EXPECT_TRUE(Up(End()));
    // A five-second countdown would run its course in six seconds, so one left running would have
    // had time to act.
    RunUntil(Now(), 6);
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_GameOver) << "the stopped countdown ends nothing";
}

TEST_F(IngameScreensTest, ProgressBarFillsLinearlyKeepsItsFillAfterAReviveAndStartsFromZeroInANewLevel) {
    IngameManager* level = StartLevel();
    // With a single pillar the first step would fill the bar, and a kept fill could not be told
    // from a full one.
    ASSERT_GT(level->TotalPillars(), 1);
    const platform::Ref<IngameManager> first(level);
    platform::Image& fill = *Playing().levelSliderImg;
    platform::RectTransform& bar = *Playing().levelProgressViewTrans;
    EXPECT_EQ(fill.fillAmount, 0.f);
    RunUntil(Now(), 0.6);
    EXPECT_NEAR(bar.anchoredPosition.y, -70, 0.5) << "the bar slides in";
    // One pillar's share of the bar: with 20 pillars, 0.05.
    const float one = 1.f / static_cast<float>(level->TotalPillars());
    // The argument is the fill's duration in seconds: half the share is there at 0.25 s and all of
    // it by 0.6 s.
    level->UpdatePillarPassed(0.5f);
    const double start = Now();
    RunUntil(start, 0.25);
    // The margin is 5 percent of the step. A quadratic ease-in or ease-out would stand at 0.25 or
    // 0.75 of it here, well outside.
    EXPECT_NEAR(fill.fillAmount, one * 0.5f, one * 0.05f) << "linear, no easing";
    RunUntil(start, 0.6);
    EXPECT_FLOAT_EQ(fill.fillAmount, one);

    Fall(*level);
    EXPECT_FALSE(Up(Playing()));
    EXPECT_EQ(bar.anchoredPosition.y, 100) << "hidden above the screen";
    RunUntil(Now(), 1.5);
    ASSERT_TRUE(Tap("ReviveButton"));
    RunUntil(Now(), 0.5);
    ASSERT_TRUE(Up(Playing()));
    EXPECT_FLOAT_EQ(fill.fillAmount, one) << "kept after the revive";
    RunUntil(Now(), 1.0);
    EXPECT_NEAR(bar.anchoredPosition.y, -70, 0.5);
    EXPECT_NEAR(Playing().currentLevelViewTrans->localScale().x, 1, 1e-3);

    // The next level comes as in the game, by way of the loading screen.
    ViewManager::Instance->LoadScene(ViewManager::kIngame, 0.3f);
    RunUntil(Now(), 0.5);
    // Both levels run in a scene of this name, so the name alone cannot show a reload; the dead
    // handle checked next does.
    ASSERT_EQ(platform::SceneManager::GetActiveScene().name(), "Ingame");
    // By handle: the new level may well be allocated where the old one was.
    ASSERT_FALSE(first) << "the first level has gone";
    ASSERT_NE(IngameManager::Instance.get(), nullptr);
    EXPECT_EQ(Playing().levelSliderImg->fillAmount, 0.f) << "a new level starts empty";
}

TEST_F(IngameScreensTest, EndScreenShowsResultNextLevelCoinsAndTheOffersThatApply) {
    struct Case {
        const char* name;
        bool completed;
        int coins;
        const char* ads;
        const char* result;
        platform::Color color;
        // Level 7 is being played: completing it offers 8, failing it offers 7 again.
        const char* next;
        // The middle bar needs collected coins; the double button needs a video that can be filled
        // as well.
        bool midBar, doubleBtn;
    };
    const platform::Color green(0, 1, 0, 1), red(1, 0, 0, 1);
    const Case cases[] = {
        {"completed", true, 12, "", "LEVEL COMPLETED !", green, "8", true, true},
        {"failed", false, 12, "", "LEVEL FAILED !", red, "7", true, true},
        {"no coins", true, 0, "", "LEVEL COMPLETED !", green, "8", false, false},
        {"no video", false, 12, "admob=fill:never;placement=fill:never", "LEVEL FAILED !", red, "7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        IngameManager* level = StartLevel(c.ads, 7);
        ASSERT_EQ(level->CurrentLevel(), 7);
        Coins().TotalCoins(340);
        Coins().AddCollectedCoins(c.coins);
        c.completed ? level->CompletedLevel() : level->GameOver();
        const double ended = Now();
        RunUntil(ended, 1.0 - kFrame);
        EXPECT_FALSE(Up(End()));
        RunUntil(ended, 1.0);
        ASSERT_TRUE(Up(End()));
        EXPECT_FALSE(Up(Playing()));
        EndGameViewController& end = End();
        EXPECT_EQ(end.levelResultTxt->text(), c.result);
        EXPECT_EQ(end.levelResultTxt->color, c.color);
        EXPECT_EQ(end.nextLevelTxt->text(), c.next);
        EXPECT_EQ(end.totalCoinsTxt->text(), "340");
        EXPECT_EQ(end.midBarViewTrans->gameObject().activeSelf(), c.midBar);
        // The bar's contents are checked just when it is shown, as they mean nothing on a hidden
        // bar.
        if (c.midBar) {
            EXPECT_EQ(end.collectedCoinsTxt->text(), std::to_string(c.coins));
            EXPECT_EQ(end.doubleCoinsBtn->activeSelf(), c.doubleBtn);
            EXPECT_TRUE(end.claimCoinsBtn->activeSelf());
        }
        // Gives the entrance animations time to settle, so that the checks read resting positions
        // and scale.
        RunUntil(Now(), 1.1);
        EXPECT_NEAR(end.playBtnTrans->localScale().x, 1, 1e-3);
        for (const auto* b : {&end.shareBtnTrans, &end.skinBtnTrans, &end.homeBtnTrans})
            EXPECT_NEAR((*b)->anchoredPosition.y, 0, 0.5) << (*b)->gameObject().name;
        EXPECT_NEAR(end.topBarViewTrans->anchoredPosition.y, 0, 0.5);
    }
}

TEST_F(IngameScreensTest, BottomRowLeadsOnWithoutTouchingTheTotal) {
    struct Case {
        const char* button;
        const char* target;  // "" stays
    };
    const Case cases[] = {
        {"PlayButton", "Ingame"}, {"SkinButton", "Skin"}, {"HomeButton", "Home"}, {"ShareButton", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Fresh();
        IngameManager* level = StartLevel();
        Coins().TotalCoins(340);
        Coins().AddCollectedCoins(12);
        level->CompletedLevel();
        // One second until the end screen and about 1.1 for its entrance, so the buttons are at
        // rest when tapped.
        RunUntil(Now(), 2.2);
        const size_t clicks = platform::NullAudio::calls().size();
        ASSERT_TRUE(Tap(c.button));
        EXPECT_GT(platform::NullAudio::calls().size(), clicks) << "the click";
        RunUntil(Now(), 0.5);
        // Play leads from Ingame to Ingame, so the active scene alone would not prove that it did
        // anything; the loader's target does. For Share the target stays empty.
        EXPECT_EQ(SceneLoader::targetScene.get(), c.target);
        EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), *c.target ? c.target : "Ingame");
        EXPECT_EQ(Coins().TotalCoins(), 340);
    }
}

TEST(CoinFlight, LeavesFromArrivesAtAndBowsOutInBetween) {
    // The line is 500 long with direction (0.8, 0.6), so its left normal is (-0.6, 0.8). An arc of
    // 100 moves the midpoint (200, 150) by (-60, 80) to (140, 230).
    const platform::Vector2 from(0, 0), to(400, 300);
    EXPECT_EQ(CoinFlyController::FlightPoint(from, to, 100, 0), from);
    EXPECT_EQ(CoinFlyController::FlightPoint(from, to, 100, 1), to);
    const platform::Vector2 mid = CoinFlyController::FlightPoint(from, to, 100, 0.5f);
    // Half way along the line, 100 off it to its left; the other way for a negative arc.
    EXPECT_NEAR(mid.x, 200 - 60, 1e-3f);
    EXPECT_NEAR(mid.y, 150 + 80, 1e-3f);
    const platform::Vector2 other = CoinFlyController::FlightPoint(from, to, -100, 0.5f);
    EXPECT_NEAR(other.x, 200 + 60, 1e-3f);
    EXPECT_NEAR(other.y, 150 - 80, 1e-3f);
}

// The claim's coins fly from the panel to the counter while the total counts, and only then;
// the flight changes nothing the counters do.
TEST_F(IngameScreensTest, ClaimedCoinsFlyFromThePanelToTheCounterWhileItCounts) {
    IngameManager* level = StartLevel("");
    Coins().TotalCoins(340);
    Coins().AddCollectedCoins(12);
    level->CompletedLevel();
    RunUntil(Now(), 2.2);
    auto* fly = End().gameObject().GetComponentInChildren<CoinFlyController>();
    ASSERT_NE(fly, nullptr);
    ASSERT_FALSE(fly->coins.empty());
    EXPECT_FALSE(fly->Flying()) << "nothing flies before the claim";
    for (const auto& c : fly->coins) EXPECT_FALSE(c->gameObject().activeSelf());
    const platform::Vector2 to = fly->toTrans->screenRect().center();
    ASSERT_TRUE(Tap("ClaimButton"));
    const double claimed = Now();
    bool flew = false;
    // Starts far above any screen distance so that the first sample passes.
    float lastDistance = 1e9f;
    while (Now() - claimed < 1.5) {
        Frame();
        const platform::RectTransform* first = fly->coins.front().get();
        // Skips the frames before the first coin takes off and after it lands; flew records that
        // there were some in between.
        if (!first->gameObject().activeInHierarchy()) continue;
        flew = true;
        EXPECT_LT(Coins().DisplayedTotalCoins(), 352) << "in the air while the total counts";
        // The first coin closes in on the counter.
        const float d = platform::Vector2::Distance(first->screenRect().center(), to);
        // One unit of slack absorbs small wobble while still requiring the coin to close in from
        // frame to frame.
        EXPECT_LT(d, lastDistance + 1.f);
        lastDistance = d;
    }
    EXPECT_TRUE(flew);
    EXPECT_FALSE(fly->Flying());
    for (const auto& c : fly->coins) EXPECT_FALSE(c->gameObject().activeSelf()) << "all landed";
    EXPECT_EQ(Coins().DisplayedTotalCoins(), 352);
}

TEST_F(IngameScreensTest, ClaimBanksTheRunAndWaitsForADoublingToEndBeforeItCanBePressed) {
    struct Case {
        const char* name;
        const char* ads;
        bool doubleFirst;
        int total;  // after the claim's count
    };
    // From 340 banked and 12 collected: a plain claim gives 352, a doubled one 340 + 24 = 364, and
    // a video closed early earns nothing extra, so 352 again.
    const Case cases[] = {
        {"lone claim", "", false, 352},
        {"doubled, then claimed", "", true, 364},
        {"video closed early", "admob=outcome:closed", true, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        IngameManager* level = StartLevel(c.ads);
        Coins().TotalCoins(340);
        Coins().AddCollectedCoins(12);
        level->CompletedLevel();
        RunUntil(Now(), 2.2);
        EndGameViewController& end = End();
        platform::Button& claim = *end.claimCoinsBtn->GetComponent<platform::Button>();
        EXPECT_TRUE(claim.interactable);
        if (c.doubleFirst) {
            ASSERT_TRUE(Tap("DoubleButton"));
            const double doubled = Now();
            EXPECT_FALSE(end.doubleCoinsBtn->activeSelf());
            EXPECT_FALSE(claim.interactable) << "the video is on its way";
            // The tap reaches the greyed button; that the bar stays up is what shows the claim was
            // refused.
            ASSERT_TRUE(Tap("ClaimButton")) << "on screen, greyed";
            EXPECT_TRUE(end.midBarViewTrans->gameObject().activeSelf()) << "the claim held for the video";
            if (c.total > 352) {
                // The video (0.2 s), its result, the doubling's 0.2 s delay: mid-way through the count.
                RunUntil(doubled, 0.6);
                // Strictly between 12 and 24 proves that the count is still running, so the next
                // tap tests the hold during the count and not during the video.
                EXPECT_GT(Coins().CollectedCoins(), 12);
                EXPECT_LT(Coins().CollectedCoins(), 24);
                ASSERT_TRUE(Tap("ClaimButton"));
                EXPECT_TRUE(end.midBarViewTrans->gameObject().activeSelf()) << "the claim held for the count";
            }
            RunUntil(doubled, 1.2);
            EXPECT_EQ(Coins().TotalCoins(), 340) << "nothing banked by the held claim";
            EXPECT_EQ(Coins().CollectedCoins(), c.total - 340);
            EXPECT_TRUE(claim.interactable);
        }
        // Read before the press, because the claim counts the collected coins down to 0.
        const int run = Coins().CollectedCoins();
        ASSERT_TRUE(Tap("ClaimButton"));
        EXPECT_FALSE(end.midBarViewTrans->gameObject().activeSelf());
        const double pressed = Now();
        // Banked in the store by the press; what the screen shows counts 0.3 s later.
        EXPECT_EQ(platform::Prefs::GetInt(Tolvane::CoinManager::PPK_TOTALCOINS, 0), c.total);
        RunUntil(pressed, 0.28);
        EXPECT_EQ(Coins().DisplayedTotalCoins(), 340) << "counts start 0.3 s later";
        EXPECT_EQ(end.totalCoinsTxt->text(), "340");
        // The 0.3 s delay, a count of 0.5 s and two frames of margin.
        RunUntil(pressed, 0.3 + 0.5 + 2 * kFrame);
        EXPECT_EQ(Coins().TotalCoins(), c.total);
        EXPECT_EQ(Coins().DisplayedTotalCoins(), c.total);
        EXPECT_EQ(Coins().CollectedCoins(), 0);
        EXPECT_EQ(run, c.total - 340);
        // Read again after the count, to show that the counting did not bank the run a second
        // time.
        EXPECT_EQ(platform::Prefs::GetInt(Tolvane::CoinManager::PPK_TOTALCOINS, 0), c.total);
    }
}

}  // namespace
