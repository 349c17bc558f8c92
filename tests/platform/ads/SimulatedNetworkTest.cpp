/*
 * Runs the simulated ad networks from short spec strings and checks the events, the game clock and
 * the sound against what each spec asks for. A test passes its spec to Configure, loads and shows
 * ads through the unit or placement calls, then compares what the probe heard, in order. Network
 * time moves only through Step, so latencies and durations are counted in frames, sixty to the
 * second. The networks and the rewarded video are reached through statics, so each test configures
 * them before it uses them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/PlacementAds.h"
#include "platform/ads/UnitAds.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/GameFixture.h"

using platform::AdNetworks;
using platform::AdSettings;
using platform::PlacementAds;
using platform::PlacementResult;
using platform::UnitInterstitial;
using platform::UnitRewardedVideo;

namespace {

// Hears the first network's events and the placement network's listener calls, noting the
// thread each came on.
class AdProbe : public platform::Component, public platform::PlacementListener {
public:
    // Kept in call order, since several tests compare the whole list. Tests clear it just before
    // the call they judge.
    std::vector<std::string> heard;
    // One entry for each Note. Clearing `heard` leaves this list as it is, so the two line up only
    // in a test that has cleared nothing.
    std::vector<std::thread::id> threads;
    void Note(std::string what) {
        heard.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    }
    void OnClosed() { Note("closed"); }
    void OnRewarded() { Note("rewarded"); }
    void OnFailed() { Note("failed to show"); }
    void OnPlacementReady(std::string_view p) override { Note("ready " + std::string(p)); }
    void OnPlacementError(std::string_view p, std::string_view m) override {
        Note("error " + std::string(p) + ": " + std::string(m));
    }
    void OnPlacementStart(std::string_view p) override { Note("start " + std::string(p)); }
    void OnPlacementFinish(std::string_view p, PlacementResult r) override {
        Note("finish " + std::string(p) + " " + platform::ToString(r));
    }
};

// Records whether the audio was paused as a whole.
class PauseProbe : public platform::NullAudio {
public:
    std::vector<bool> pauses;
    void PauseAll(bool paused) override { pauses.push_back(paused); }
};

class SimulatedNetworkTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        probe = platform::GameObject::Create("Probe")->AddComponent<AdProbe>();
        UnitRewardedVideo& video = UnitRewardedVideo::Instance();
        video.Closed.Add<&AdProbe::OnClosed>(probe);
        video.Rewarded.Add<&AdProbe::OnRewarded>(probe);
        video.FailedToShow.Add<&AdProbe::OnFailed>(probe);
        PlacementAds::AddListener(probe);
    }
    void TearDown() override {
        // A test's PauseProbe is a local of its body and is already destroyed here, so the backend
        // must let go of it before the base class tears down.
        platform::AudioBackend::Set(nullptr);
        GameFixture::TearDown();
    }
    // The assertion leaves only this function, not the calling test. A spec that does not parse is
    // recorded as a failure, the networks keep their earlier settings, and the test goes on.
    static void Configure(const char* spec) {
        AdSettings s;
        std::string error;
        ASSERT_TRUE(platform::ParseAdSpec(spec, s, error)) << error;
        AdNetworks::Configure(s);
    }
    // A frame of the game with the networks ticked, as the ad simulator does.
    static void Step(int frames = 1) {
        // The game's frame comes first and the networks' tick second, so an ad that ends in this
        // step shows its effect on game time from the next Frame.
        for (int i = 0; i < frames; ++i) {
            Frame();
            AdNetworks::Tick();
        }
    }
    AdProbe* probe = nullptr;
};

// The cases share one test, and each expects exactly nine requests, so Configure has to start both
// the count and the fill pattern afresh.
TEST_F(SimulatedNetworkTest, FillModelsDecideEachRequest) {
    struct Case {
        const char* spec;
        const char* fills;  // of nine requests in turn
    };
    // With every3 the third, sixth and ninth requests fill, which gives 001001001. The edges are
    // here too: every1 and a rate of 1 behave as always, a rate of 0 as never.
    const Case cases[] = {
        {"admob=fill:always", "111111111"}, {"admob=fill:never", "000000000"}, {"admob=fill:every3", "001001001"},
        {"admob=fill:every1", "111111111"}, {"admob=fill:0", "000000000"},     {"admob=fill:1", "111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        Configure(c.spec);
        std::string fills;
        for (int i = 0; i < 9; ++i) fills += AdNetworks::Admob().DrawFill() ? '1' : '0';
        EXPECT_EQ(fills, c.fills);
        // Unfilled requests count as well: fill:never must also reach nine.
        EXPECT_EQ(AdNetworks::Admob().requests(), 9);
    }
}

TEST_F(SimulatedNetworkTest, ARateFillsAboutThatShareAndRepeatsWithItsSeed) {
    // Configuring again before each draw restarts the random sequence. Without that, the second
    // draw would carry on from the first and the equal-seed check would fail.
    auto draw = [](const char* spec) {
        Configure(spec);
        std::string fills;
        for (int i = 0; i < 400; ++i) fills += AdNetworks::Placement().DrawFill() ? '1' : '0';
        return fills;
    };
    const std::string a = draw("placement=fill:0.25,seed:4");
    EXPECT_EQ(draw("placement=fill:0.25,seed:4"), a);
    EXPECT_NE(draw("placement=fill:0.25,seed:5"), a);
    const auto filled = std::count(a.begin(), a.end(), '1');
    // A quarter of 400 requests is 100, with a standard deviation of about 8.7, so the limits
    // leave some three and a half deviations on each side. The seed is fixed, so the count does
    // not vary between runs.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

TEST_F(SimulatedNetworkTest, ALoadIsAnsweredAfterItsLatencyOfRealTimeEvenWhileTheGameStandsStill) {
    Configure("admob=latency:1");
    UnitInterstitial ad("test-interstitial");
    platform::Time::timeScale(0);  // game time stands still; the network's clock does not
    ad.Load();
    // 59 frames are 59/60 of a second, just short of the latency of 1. The next single step
    // completes it.
    Step(59);
    EXPECT_FALSE(ad.IsLoaded());
    Step();
    EXPECT_TRUE(ad.IsLoaded());
    platform::Time::timeScale(1);
}

TEST_F(SimulatedNetworkTest, AShownAdStopsGameTimeAndSoundUntilItEnds) {
    PauseProbe audio;
    platform::AudioBackend::Set(&audio);
    Configure("admob=duration:2");
    UnitRewardedVideo& video = UnitRewardedVideo::Instance();
    video.Load("test-rewarded-video");
    // The spec gives no latency, so the load is answered inside Load and no Step is needed.
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    EXPECT_EQ(AdNetworks::Showing(), &video);
    // Exactly one pause call is expected, so a repeated pause would fail here as well.
    EXPECT_EQ(audio.pauses, std::vector<bool>{true});
    const double gameTime = platform::Time::timeAsDouble();
    Step(60);
    EXPECT_DOUBLE_EQ(platform::Time::timeAsDouble(), gameTime);
    // 60 frames use up one of the two seconds. The tolerance takes in rounding from adding up
    // frame times.
    EXPECT_NEAR(AdNetworks::ShowingSecondsLeft(), 1.0, 1e-3);
    EXPECT_TRUE(probe->heard.empty());
    Step(60);
    EXPECT_EQ(AdNetworks::Showing(), nullptr);
    EXPECT_EQ(platform::Time::timeScale(), 1.f);
    EXPECT_EQ(audio.pauses, (std::vector<bool>{true, false}));
    // The spec names no outcome, so this also pins the default: watched to the end, with the
    // reward before the close.
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"rewarded", "closed"}));
    // The scale is back at 1, but game time moves only in a frame, so one more is needed to see it
    // run.
    Step();
    EXPECT_GT(platform::Time::timeAsDouble(), gameTime);
}

TEST_F(SimulatedNetworkTest, EachOutcomeRaisesItsEventsOnBothNetworks) {
    struct Case {
        const char* spec;
        std::vector<std::string> unit;       // the first network's rewarded video
        std::vector<std::string> placement;  // the "rewardedVideo" placement, after its start
    };
    const Case cases[] = {
        {"outcome:watched", {"rewarded", "closed"}, {"finish rewardedVideo finished"}},
        {"outcome:watched,order:closed-first", {"closed", "rewarded"}, {"finish rewardedVideo finished"}},
        {"outcome:closed", {"closed"}, {"finish rewardedVideo skipped"}},
        {"outcome:skipped", {"closed"}, {"finish rewardedVideo skipped"}},
        {"outcome:failed", {"failed to show"}, {"finish rewardedVideo failed"}},
        {"outcome:error", {"failed to show"}, {"error rewardedVideo: show error"}},
        {"outcome:none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        std::string spec = std::string("admob=") + c.spec + ";placement=" + c.spec;
        // The order key goes to the first network alone. The placement network then runs on its
        // defaults, which is why that case still expects a finished placement.
        if (std::string(c.spec).find("order") != std::string::npos) spec = std::string("admob=") + c.spec;
        Configure(spec.c_str());
        UnitRewardedVideo::Instance().Load("test-rewarded-video");
        probe->heard.clear();
        UnitRewardedVideo::Instance().Show();
        // No Step lies between Show and this check: without a duration in the spec, the ad ends
        // and raises its events inside Show.
        EXPECT_EQ(probe->heard, c.unit);
        EXPECT_FALSE(UnitRewardedVideo::Instance().IsLoaded());  // the next one is the app's to load

        // Nothing here asked for this placement; it is ready from Configure alone, unlike the
        // unit, which needs its Load.
        ASSERT_TRUE(PlacementAds::IsReady("rewardedVideo"));
        probe->heard.clear();
        PlacementAds::Show("rewardedVideo");
        std::vector<std::string> expected;
        // A show that fails or errors never starts, so its list has no start entry. For
        // outcome:none the list is start and then ready, with no finish between them.
        const bool started = std::string(c.spec) != "outcome:failed" && std::string(c.spec) != "outcome:error";
        if (started) expected.push_back("start rewardedVideo");
        expected.insert(expected.end(), c.placement.begin(), c.placement.end());
        expected.push_back("ready rewardedVideo");  // the network loads the next one by itself
        EXPECT_EQ(probe->heard, expected);
    }
}

TEST_F(SimulatedNetworkTest, ThePanelsCloseButtonEndsTheAdAsClosedEarly) {
    Configure("admob=duration:30;placement=duration:30");
    UnitRewardedVideo::Instance().Load("test-rewarded-video");
    UnitRewardedVideo::Instance().Show();
    // Ten frames are a sixth of a second, far from the 30 of the spec, so only the close button
    // can have ended the ad.
    Step(10);
    AdNetworks::CloseShowing();
    EXPECT_EQ(probe->heard, std::vector<std::string>{"closed"});
    EXPECT_EQ(platform::Time::timeScale(), 1.f);

    ASSERT_TRUE(PlacementAds::IsReady("rewardedVideo"));
    probe->heard.clear();
    PlacementAds::Show("rewardedVideo");
    // Closed without a single frame in between: the finish and the next ready must both arrive
    // within this call.
    AdNetworks::CloseShowing();
    EXPECT_EQ(probe->heard,
              (std::vector<std::string>{"start rewardedVideo", "finish rewardedVideo skipped", "ready rewardedVideo"}));
}

TEST_F(SimulatedNetworkTest, AnUnreadyPlacementReportsAnErrorInsteadOfShowing) {
    Configure("placement=fill:never");
    EXPECT_FALSE(PlacementAds::IsReady("rewardedVideo"));
    // Drops whatever configuring and the ready check caused to be reported, so only the answer to
    // Show is judged.
    probe->heard.clear();
    PlacementAds::Show("rewardedVideo");
    EXPECT_EQ(probe->heard, std::vector<std::string>{"error rewardedVideo: placement not ready"});
    // A refused request must not count as a show.
    EXPECT_EQ(AdNetworks::Placement().shows(), 0);
}

TEST_F(SimulatedNetworkTest, CallbacksComeOnAnotherThreadWhenAskedAndTheFrameWaitsForThem) {
    Configure("admob=thread:on;placement=thread:on");
    UnitRewardedVideo::Instance().Load("test-rewarded-video");
    UnitRewardedVideo::Instance().Show();
    ASSERT_TRUE(PlacementAds::IsReady("rewardedVideo"));
    PlacementAds::Show("rewardedVideo");
    // Checked straight after Show with no Step, so all the calls must have returned by then. The
    // fixed count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(probe->heard.size(), 6u);  // rewarded, closed, ready, start, finish, ready
    for (std::thread::id id : probe->threads) EXPECT_NE(id, std::this_thread::get_id());
}

}  // namespace
