// A long random run through the screens with half-filling ad networks, read back from its
// trace: interstitials, revives and the coins banked.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;
    std::vector<nlohmann::json> trace;
    int totalCoins = -1;
};

GameRun Play(const std::string& args) {
    const fs::path dir = fs::temp_directory_path() / ("tolvane-ingame-run-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string cmd = std::string("'") + TOLVANE_BINARY + "' --headless --trace --data-dir '" + dir.string() +
                            "' " + args + " 2>/dev/null";
    GameRun run;
    const testsupport::CommandResult game = testsupport::RunCommand(cmd);
    run.status = game.status;
    std::istringstream lines(game.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
    {
        platform::SettingsStore store(dir.string());
        run.totalCoins = store.GetInt("TOTALCOINS", -1);
    }
    fs::remove_all(dir);
    return run;
}

// What the trace says each network holds. The unit network answers a readiness query from what
// it held before ("no" starts a load, which may fill in the same frame but was not the answer);
// the placement network loads when asked and answers with the result, so for it the frame's
// own lines count.
class AdLedger {
public:
    void Read(const nlohmann::json& e) {
        const int frame = e["frame"];
        if (frame != frame_) {
            settled_ = now_;
            frame_ = frame;
        }
        if (e["event"] != "ad") return;
        const std::string key = e["kind"].get<std::string>() + " " + e["network"].get<std::string>();
        const std::string action = e["action"];
        now_[key] = action == "ready";  // request: loading; show, closed: gone
    }
    bool Ready(const std::string& kind, const std::string& network) const {
        const auto& held = network == "admob" ? settled_ : now_;
        const auto it = held.find(kind + " " + network);
        return it != held.end() && it->second;
    }
    int frame() const { return frame_; }

private:
    int frame_ = -1;
    std::map<std::string, bool> now_, settled_;
};

TEST(IngameRunTest, RandomThirtyLevelsShowInterstitialsRevivesAndClaimsAsThePolicyAndTheScreensSay) {
    const GameRun run = Play("--autoplay=random --levels 30 --seed 5 --ads 'admob=fill:0.5;placement=fill:0.5'");
    ASSERT_EQ(run.status, 0);
    ASSERT_FALSE(run.trace.empty());

    AdLedger ads;
    int ended = 0, gameOvers = 0, revives = 0, due = 0, missed = 0, claims = 0;
    long long claimed = 0, daily = 0;
    std::string scene, rewardShown, rewardBefore;  // the daily panel's coins, as shown and before the last change
    bool died = false, offered = false, revived = false;  // revived: in this level
    std::string expectedNetwork;                          // the interstitial due next, "" none
    double dueAt = -1;
    int dueFrame = -1;  // the policy's queries follow the game over's line in its frame
    bool admobWasReady = false;
    std::vector<std::string> shown;
    for (const nlohmann::json& e : run.trace) {
        if (dueFrame >= 0 && e["frame"] != dueFrame) {
            expectedNetwork = admobWasReady ? "admob" : ads.Ready("interstitial", "placement") ? "placement" : "";
            missed += expectedNetwork.empty();
            dueFrame = -1;
        }
        ads.Read(e);
        const std::string ev = e["event"];
        const double t = e["t"];
        if (ev == "scene") scene = e["name"];
        if (ev == "scene" && e["name"] == "Ingame") offered = revived = false;
        if (ev == "text" && e["name"] == "NextRewardCoins") {
            rewardBefore = rewardShown;
            rewardShown = e["text"];
        }
        // The home screen's daily reward: its claim moves the panel on to the next day's coins.
        if (ev == "button" && e["name"] == "ClaimButton" && scene == "Home") daily += std::stoll(rewardBefore);
        if (ev == "player" && e["state"] == "Player_Died") died = true;
        if (ev == "claim") {
            ++claims;
            claimed += e["coins"].get<long long>();
        }
        if (ev == "ad" && e["kind"] == "interstitial" && e["action"] == "show") {
            SCOPED_TRACE(e.dump());
            EXPECT_EQ(e["network"], expectedNetwork) << "shown only when due, on the first ready network";
            EXPECT_NEAR(t, dueAt + 0.2, 0.02);
            shown.push_back(e["network"]);
            expectedNetwork.clear();
        }
        if (ev != "state") continue;
        const std::string state = e["state"];
        const bool videoReady = ads.Ready("rewarded", "admob") || ads.Ready("rewarded", "placement");
        if (died && (state == "Ingame_Revive" || state == "Ingame_GameOver")) {
            SCOPED_TRACE(e.dump());
            // The one revive of a level, offered exactly when a video is ready.
            EXPECT_EQ(state == "Ingame_Revive", !revived && videoReady);
            died = false;
        }
        if (state == "Ingame_Revive") {
            ++revives;
            offered = true;
        } else if (state == "Ingame_Playing" && offered) {
            revived = true;  // the video was watched: play goes on from the same pillar
        }
        if (state != "Ingame_Revive" && state != "Ingame_Playing") offered = false;
        if (state == "Ingame_GameOver" || state == "Ingame_CompletedLevel") ++ended;
        if (state == "Ingame_GameOver") {
            EXPECT_TRUE(expectedNetwork.empty()) << "an interstitial due at " << dueAt << " never came";
            if (++gameOvers % 3 != 0) continue;
            ++due;
            admobWasReady = ads.Ready("interstitial", "admob");
            dueFrame = ads.frame();
            dueAt = t;
        }
    }
    EXPECT_EQ(ended, 30);
    // Both branches of the rules are met in this run: the test would see a wrong one.
    EXPECT_GE(due, 3);
    EXPECT_GE(static_cast<int>(shown.size()), 1);
    EXPECT_GE(missed, 1) << "a third game over with no network ready";
    EXPECT_GE(revives, 2);
    EXPECT_GE(claims, 10);
    EXPECT_GT(claimed, 0);
    EXPECT_EQ(run.totalCoins, claimed + daily)
        << "the balance is the sum of the claims (" << daily << " from the daily reward)";
}

}  // namespace
