// The ad policy on the shipped services object, in the shipped "Ingame" scene, over the
// simulated networks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/LevelTestKit.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/PlacementAds.h"
#include "platform/ads/UnitAds.h"
#include "platform/store/Prefs.h"
#include "services/AdManager.h"
#include "services/AdmobController.h"
#include "services/CoinManager.h"
#include "services/PlacementAdController.h"
#include "services/ServicesManager.h"

using platform::AdNetworks;
using Tolvane::AdManager;
using Tolvane::IngameState;
using Tolvane::InterstitialAdType;
using Tolvane::RewardedAdType;

namespace {

// The raw pointers below are set anew by each SetUp, and nothing here deletes what they point to.
// Tests with a table of cases call TearDown and SetUp by hand for every case, so a copy of such a
// pointer made before those calls must not be used after them.
class AdManagerTest : public leveltest::LevelFixture {
protected:
    // A failed ASSERT leaves only this method. googletest then skips the test body, but a loop
    // that calls SetUp by hand runs on after such a failure, with the test already marked as
    // failed.
    void SetUp() override {
        LevelFixture::SetUp();
        level = LoadIngame();
        ASSERT_NE(level, nullptr);
        // At 12 frames to 0.2 s, this frame and the 31 below come to 32 frames, about 0.53 s of
        // game time.
        Frame();
        // Past the banner's request at half a second, which no network fills here.
        Frames(31);
        ads = Tolvane::ServicesManager::Ads();
        ASSERT_NE(ads, nullptr);
        admob = ads->admobController.get();
        placement = ads->placementAdController.get();
        ASSERT_TRUE(admob && placement);
    }
    // Parses into a fresh AdSettings on each call, so nothing of an earlier spec is carried over
    // in it. As in SetUp, a spec that does not parse fails the test but returns only from here.
    static void Configure(const std::string& spec) {
        platform::AdSettings s;
        std::string error;
        ASSERT_TRUE(platform::ParseAdSpec(spec, s, error)) << error;
        AdNetworks::Configure(s);
    }
    // Every ad of both networks loaded now (what fills does).
    void LoadAll() {
        // Configure has to come first, because its fill setting decides whether these requests
        // bring anything. For the placement network, asking whether an ad is ready is itself what
        // starts the load, so the two answers are dropped.
        admob->RequestInterstitial();
        admob->RequestRewardedVideo();
        (void)platform::PlacementAds::IsReady(placement->videoAdPlacementID);
        (void)platform::PlacementAds::IsReady(placement->rewardedVideoAdPlacementID);
    }
    // A level in its revive offer, with a video of `network` ready.
    void Revive(RewardedAdType network) {
        // With one network in the list, the readiness check can find no other. This helper never
        // makes that check itself: it relies on the handling of the death to do so and to leave
        // the result in readyAdType, which a later ShowRewardedVideoAd goes by.
        ads->listRewardedAdType = {network};
        level->HandlePlayerDied();
        ASSERT_EQ(level->IngameState(), IngameState::Ingame_Revive);
        ASSERT_EQ(ads->readyAdType, network);
    }
    static int Collected() { return Tolvane::ServicesManager::Coins()->CollectedCoins(); }

    IngameManager* level = nullptr;
    AdManager* ads = nullptr;
    Tolvane::AdmobController* admob = nullptr;
    Tolvane::PlacementAdController* placement = nullptr;
};

TEST_F(AdManagerTest, InterstitialRules) {
    using S = IngameState;
    // The rule built from a case names no game state, so the cases count on its default being
    // Ingame_GameOver. The string shownAfter needs one character for each entry of states, since
    // the loop appends exactly one per state.
    struct Case {
        const char* name;
        const char* spec;
        int count;
        std::vector<InterstitialAdType> networks;
        std::vector<S> states;
        const char* shownAfter;  // per state: 'a' an AdMob interstitial, 'p' a placement one, '-' none
        int countdownAtEnd;
    };
    // In the first case the countdown goes 3, 2, 1 and then shows on the third game over and
    // restarts at 3. The sixth does the same, and the seventh leaves it at 2. In the unready case
    // it restarts at 2 on the second game over although nothing could be shown, so the third
    // leaves 1.
    const Case cases[] = {
        {"every 3rd game over",
         "admob=fill:always;placement=fill:always",
         3,
         {InterstitialAdType::ADMOB},
         {S::Ingame_GameOver, S::Ingame_GameOver, S::Ingame_GameOver, S::Ingame_GameOver, S::Ingame_GameOver,
          S::Ingame_GameOver, S::Ingame_GameOver},
         "--a--a-",
         2},
        {"other states leave the countdown alone",
         "admob=fill:always;placement=fill:always",
         2,
         {InterstitialAdType::ADMOB},
         {S::Ingame_Playing, S::Ingame_GameOver, S::Ingame_Revive, S::Ingame_CompletedLevel, S::Ingame_GameOver},
         "----a",
         2},
        {"all unready: the countdown restarts and nothing shows",
         "admob=fill:never;placement=fill:never",
         2,
         {InterstitialAdType::PLACEMENT, InterstitialAdType::ADMOB},
         {S::Ingame_GameOver, S::Ingame_GameOver, S::Ingame_GameOver},
         "---",
         1},
        {"preference order with only the second ready",
         "admob=fill:always;placement=fill:never",
         1,
         {InterstitialAdType::PLACEMENT, InterstitialAdType::ADMOB},
         {S::Ingame_GameOver},
         "a",
         1},
        {"preference order with both ready",
         "admob=fill:always;placement=fill:always",
         1,
         {InterstitialAdType::PLACEMENT, InterstitialAdType::ADMOB},
         {S::Ingame_GameOver},
         "p",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest has already run SetUp once before the body, and it runs TearDown once after
        // it. Tearing down first keeps the pairs matched, and the last case is left for the
        // framework to take down.
        TearDown();
        SetUp();
        Configure(c.spec);
        LoadAll();
        Tolvane::InterstitialAdConfig rule;
        rule.GameStateCountForShowingAd = c.count;
        rule.ListInterstitialAdType = c.networks;
        ads->listShowInterstitialAdConfig = {rule};
        // The running countdowns live in a list of their own beside the rules, one entry per rule,
        // so replacing the rules means replacing this list as well.
        ads->listShowAdCount = {c.count};
        std::string shown;
        for (S state : c.states) {
            // The counts are read again before every state, so that a show is credited to the
            // state that caused it and not to an earlier one.
            const int a = AdNetworks::Admob().shows();
            const int p = AdNetworks::Placement().shows();
            ads->GameManager_GameStateChanged(state);
            // Eleven frames are about 0.18 s, just short of the 0.2 s delay. The twelfth frame
            // completes it, which pins the delay down to a single frame.
            Frames(11);
            EXPECT_EQ(AdNetworks::Admob().shows() + AdNetworks::Placement().shows(), a + p) << "before the delay";
            Frame();  // 0.2 s
            shown += AdNetworks::Admob().shows() > a ? 'a' : AdNetworks::Placement().shows() > p ? 'p' : '-';
        }
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(ads->listShowAdCount, std::vector<int>{c.countdownAtEnd});
    }
}

// The exact numbers expected below require the request count to stand at 0 when the loop starts.
// No load is ever filled, so each question gets a no and adds one request: 1, 2, 3.
TEST_F(AdManagerTest, EveryNoStartsANewLoadOnTheFirstNetworkOnly) {
    Configure("admob=fill:never;placement=fill:never");
    ads->listRewardedAdType = {RewardedAdType::ADMOB, RewardedAdType::PLACEMENT};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(ads->IsRewardedVideoAdReady());
        EXPECT_EQ(AdNetworks::Admob().requests(), i);
    }
    // Interstitials and videos share one request count, so this fourth no raises it from 3 to 4.
    EXPECT_FALSE(admob->IsInterstitialReady());
    EXPECT_EQ(AdNetworks::Admob().requests(), 4);
}

// An empty list leaves no network to ask, so nothing overwrites readyAdType. Its value therefore
// means something only together with a yes from IsRewardedVideoAdReady.
TEST_F(AdManagerTest, AnEmptyRewardedListAnswersNoAndKeepsTheLastReadyNetwork) {
    Configure("admob=fill:always;placement=fill:always");
    LoadAll();
    ads->listRewardedAdType = {RewardedAdType::ADMOB};
    ASSERT_TRUE(ads->IsRewardedVideoAdReady());
    ads->listRewardedAdType.clear();
    EXPECT_FALSE(ads->IsRewardedVideoAdReady());
    EXPECT_EQ(ads->readyAdType, RewardedAdType::ADMOB);
}

TEST_F(AdManagerTest, AVideoGoesToTheNetworkFoundReadyWithoutAskingAgain) {
    Configure("admob=fill:always;placement=fill:always");
    LoadAll();
    ads->listRewardedAdType = {RewardedAdType::PLACEMENT, RewardedAdType::ADMOB};
    // With the AdMob video thrown away, a second readiness check during the show would find
    // nothing at AdMob. It would then add a request, which the last expectation would notice.
    platform::UnitRewardedVideo::Instance().Discard();
    ASSERT_TRUE(ads->IsRewardedVideoAdReady());
    ASSERT_EQ(ads->readyAdType, RewardedAdType::PLACEMENT);
    ads->listRewardedAdType = {RewardedAdType::ADMOB};  // would ask the other network now
    const int requests = AdNetworks::Admob().requests();
    ads->ShowRewardedVideoAd();
    // Twelve frames make up the 0.2 s delay, so the show must have happened by the end of them.
    Frames(12);
    EXPECT_EQ(AdNetworks::Placement().shows(), 1);
    EXPECT_EQ(AdNetworks::Admob().shows(), 0);
    EXPECT_EQ(AdNetworks::Admob().requests(), requests);
}

TEST_F(AdManagerTest, RewardedOutcomesDuringAReviveAndAtTheEndOfALevel) {
    enum class At { Revive, LevelEnd };
    struct Case {
        const char* name;
        RewardedAdType network;
        const char* spec;
        At at;
        IngameState expected;
        int collectedAfter;  // of 7
    };
    // The specs set an outcome but no fill, so every case counts on the default settings filling a
    // request. AdMob reports the reward and the closing separately and in either order, so a
    // closing that comes first must not end the revive as lost. The thread:on cases deliver the
    // callbacks away from the game's thread and must end the same way.
    const Case cases[] = {
        {"AdMob watched, rewarded first", RewardedAdType::ADMOB, "admob=outcome:watched,order:rewarded-first",
         At::Revive, IngameState::Ingame_Playing, 7},
        {"AdMob watched, closed first", RewardedAdType::ADMOB, "admob=outcome:watched,order:closed-first", At::Revive,
         IngameState::Ingame_Playing, 7},
        {"AdMob watched on its callback thread", RewardedAdType::ADMOB, "admob=outcome:watched,thread:on", At::Revive,
         IngameState::Ingame_Playing, 7},
        {"AdMob closed early", RewardedAdType::ADMOB, "admob=outcome:closed", At::Revive, IngameState::Ingame_GameOver,
         7},
        {"placement finished", RewardedAdType::PLACEMENT, "placement=outcome:watched", At::Revive,
         IngameState::Ingame_Playing, 7},
        {"placement skipped", RewardedAdType::PLACEMENT, "placement=outcome:skipped", At::Revive,
         IngameState::Ingame_GameOver, 7},
        {"placement skipped on its callback thread", RewardedAdType::PLACEMENT, "placement=outcome:skipped,thread:on",
         At::Revive, IngameState::Ingame_GameOver, 7},
        {"AdMob watched at the end: doubled", RewardedAdType::ADMOB, "admob=outcome:watched,order:closed-first",
         At::LevelEnd, IngameState::Ingame_GameOver, 14},
        {"placement finished at the end: doubled", RewardedAdType::PLACEMENT, "placement=outcome:watched", At::LevelEnd,
         IngameState::Ingame_GameOver, 14},
        {"AdMob closed early at the end: nothing", RewardedAdType::ADMOB, "admob=outcome:closed", At::LevelEnd,
         IngameState::Ingame_GameOver, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Configure(c.spec);
        LoadAll();
        // Seven coins tell the results apart: a doubling gives 14, while a revive or a video
        // closed early leaves 7.
        Tolvane::ServicesManager::Coins()->SetCollectedCoins(7);
        if (c.at == At::Revive) {
            Revive(c.network);
        } else {
            // No revive offer is made on this path, so the test asks for readiness itself to have
            // readyAdType set before the show.
            ads->listRewardedAdType = {c.network};
            level->GameOver();
            ASSERT_TRUE(ads->IsRewardedVideoAdReady());
        }
        ads->ShowRewardedVideoAd();
        Frames(60);  // the delay, the video, the next frame's handling and a coin count
        EXPECT_EQ(level->IngameState(), c.expected);
        // Playing is expected only where a revive succeeded, so the one expected state also gives
        // the value of the revived flag. At the end of a level the flag stays false even when the
        // video was rewarded.
        EXPECT_EQ(level->IsRevived(), c.expected == IngameState::Ingame_Playing);
        EXPECT_EQ(Collected(), c.collectedAfter);
    }
}

TEST_F(AdManagerTest, TheAdmobVideoWaitsItsDelayInRealTime) {
    Configure("admob=fill:always");
    LoadAll();
    ads->listRewardedAdType = {RewardedAdType::ADMOB};
    ASSERT_TRUE(ads->IsRewardedVideoAdReady());
    // Scaled time stands still from here on. A delay counted in it would never run out, yet the
    // show still has to come on the twelfth frame.
    platform::Time::timeScale(0);
    ads->ShowRewardedVideoAd();
    Frames(11);
    EXPECT_EQ(AdNetworks::Admob().shows(), 0);
    Frame();
    EXPECT_EQ(AdNetworks::Admob().shows(), 1);
    // The time scale is global and has to be put back. The checks since it was set to 0 are
    // EXPECTs, which do not leave the test, so this line is reached even when one of them fails.
    platform::Time::timeScale(1);
}

}  // namespace

namespace {

class AdSceneTest : public AdManagerTest {
protected:
    // Leaves the level for an empty scene of that name; the services object stays.
    static void GoTo(const char* name) {
        // This builder reports itself finished on its first call and adds no objects, so the new
        // scene is empty.
        platform::SceneManager::SetBuilder(
            [](const std::string&, platform::Scene&, int&, int, bool& finished, std::string&) {
                finished = true;
                return true;
            });
        std::string error;
        ASSERT_TRUE(platform::SceneManager::LoadNow(name, error)) << error;
        Frame();
        // With no IngameManager left, a video that ends now has no level to revive. The fixture's
        // level pointer must not be used after this, while ads stays valid along with the services
        // object.
        ASSERT_EQ(IngameManager::Instance.get(), nullptr);
    }
};

TEST_F(AdSceneTest, AWatchedVideoAtHomePaysAMultipleOfFiveFrom100To145) {
    Configure("admob=fill:always");
    LoadAll();
    ads->listRewardedAdType = {RewardedAdType::ADMOB};
    GoTo("Home");
    Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    std::set<int> paid;
    for (int i = 0; i < 40; ++i) {
        // Each round uses up a video, so the show before it must have led to a new load. With
        // fill:always that load is there by the time of this check.
        ASSERT_TRUE(ads->IsRewardedVideoAdReady());
        const int before = wallet->TotalCoins();
        ads->ShowRewardedVideoAd();
        Frames(60);  // the delay, the next frame's handling, the counter's 0.2 s and 0.5 s
        const int coins = wallet->TotalCoins() - before;
        EXPECT_EQ(coins % 5, 0) << coins;
        EXPECT_GE(coins, 100);
        EXPECT_LE(coins, 145);
        paid.insert(coins);
    }
    // From 100 to 145 in steps of 5 there are ten amounts. If they are equally likely, 40 draws
    // land on five or fewer of them with a chance below 252 * 0.5^40, about 2 in 10 billion, so a
    // failure here is not bad luck.
    EXPECT_GE(paid.size(), 6u) << "the draw spreads over the ten amounts";
}

TEST_F(AdSceneTest, AVideoThatEndsOutsideTheLevelSceneLeavesTheCoinsAlone) {
    for (const char* scene : {"Skin", "Loading"}) {
        SCOPED_TRACE(scene);
        TearDown();
        SetUp();
        Configure("admob=fill:always");
        LoadAll();
        ads->listRewardedAdType = {RewardedAdType::ADMOB};
        Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
        // Both balances start above zero, so that a doubling of the 7 or a payment on top of the
        // 50 would show.
        wallet->SetCollectedCoins(7);
        wallet->SetTotalCoins(50);
        ASSERT_TRUE(ads->IsRewardedVideoAdReady());
        ads->ShowRewardedVideoAd();
        // GoTo runs a single frame, so the rest of the 0.2 s delay and the end of the video fall
        // into the new scene.
        GoTo(scene);  // the video plays on while the scene changes
        Frames(60);
        EXPECT_EQ(wallet->CollectedCoins(), 7);
        EXPECT_EQ(wallet->TotalCoins(), 50);
    }
}

TEST_F(AdManagerTest, AVideoThatIsNeverShownEndsTheReviveAsClosedWithoutReward) {
    enum class Break { LostBeforeShow, NotReady, None };
    struct Case {
        const char* name;
        RewardedAdType network;
        const char* spec;
        Break how;
        int withinFrames;
    };
    // Thirty frames are half a second, enough for the 0.2 s delay and the handling of a failure
    // that is reported. The two cases without any callback can only end by a time-out, so they get
    // six seconds.
    const Case cases[] = {
        {"AdMob video gone by the show", RewardedAdType::ADMOB, "admob=fill:never", Break::LostBeforeShow, 30},
        {"placement not ready", RewardedAdType::PLACEMENT, "placement=fill:never", Break::NotReady, 30},
        {"AdMob error", RewardedAdType::ADMOB, "admob=outcome:error", Break::None, 30},
        {"placement error", RewardedAdType::PLACEMENT, "placement=outcome:error", Break::None, 30},
        {"AdMob failed to show", RewardedAdType::ADMOB, "admob=outcome:failed", Break::None, 30},
        {"AdMob never calls back", RewardedAdType::ADMOB, "admob=outcome:none", Break::None, 6 * 60},
        {"placement never calls back", RewardedAdType::PLACEMENT, "placement=outcome:none,thread:on", Break::None,
         6 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The networks work at first, because the revive offer needs a loaded video. The case's
        // own spec is applied only after the offer stands, and so affects the show and any later
        // load.
        Configure("admob=fill:always;placement=fill:always");
        LoadAll();
        Revive(c.network);
        Configure(c.spec);
        if (c.how == Break::LostBeforeShow) platform::UnitRewardedVideo::Instance().Discard();
        if (c.how == Break::NotReady) platform::PlacementAds::Forget();  // the network lost its cache
        // Forget also drops the registered listeners, so the controller has to be added again to
        // hear about the coming show.
        if (c.how == Break::NotReady) platform::PlacementAds::AddListener(placement);
        ads->ShowRewardedVideoAd();
        int frames = 0;
        // The limit of 600 frames, ten seconds, turns a revive that never ends into a failed check
        // instead of a hanging test.
        while (level->IngameState() == IngameState::Ingame_Revive && frames < 10 * 60) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(level->IngameState(), IngameState::Ingame_GameOver);
        EXPECT_LE(frames, c.withinFrames);
        // Only the two time-out cases have a limit above 60. They must end between 240 and 360
        // frames, that is after four to six seconds.
        if (c.withinFrames > 60) {
            EXPECT_GE(frames, 4 * 60) << "a time-out, not at once";
        }
        EXPECT_FALSE(level->IsRevived());
    }
}

}  // namespace
