// The shipped game played headless by the built-in player, as the command line does it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

// The tests run the real game binary as a child process and judge it by its trace, one JSON object
// per line, and by the level left in its settings store. Play launches a run, waits for it to end
// and gathers both into this record; Of then picks one field out of the events of one kind, in the
// order they were traced. Runs share no state, since each has a data directory of its own.
struct Played {
    // Holds what pclose returns, which is 0 only when the program exited normally with code 0; it
    // stays -1 if the command could not be started.
    int status = -1;
    std::string out;
    std::vector<nlohmann::json> events;
    int savedLevel = -1;

    // Values that are not strings come back as their JSON text, so level 1 is compared as "1".
    // Every event of the given name must carry the key, because looking up a missing one in a
    // const object is undefined.
    std::vector<std::string> Of(const std::string& event, const std::string& key) const {
        std::vector<std::string> v;
        for (const auto& j : events)
            if (j["event"] == event) v.push_back(j[key].is_string() ? j[key].get<std::string>() : j[key].dump());
        return v;
    }
};

Played Play(const std::string& mode, int levels, int seed = 7) {
    static int n = 0;
    const fs::path dir =
        fs::temp_directory_path() / ("tolvane-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    // Clears anything left by an earlier process with the same id, so the run starts with no saved
    // level.
    fs::remove_all(dir);
    // The single quotes let both paths contain spaces. Error output is merged into the trace, so
    // it shows up in failure messages and must be JSON as well.
    const std::string cmd = std::string("'") + TOLVANE_BINARY + "' --headless --scene Ingame --autoplay=" + mode +
                            " --levels " + std::to_string(levels) + " --seed " + std::to_string(seed) +
                            " --seconds 600 --trace --data-dir '" + dir.string() + "' 2>&1";
    Played r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t got;
        while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, got);
        // Waits for the game to exit, so its settings are complete before they are read below.
        r.status = pclose(p);
    }
    std::istringstream lines(r.out);
    // A line that is not JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(lines, line);) r.events.push_back(nlohmann::json::parse(line));
    {
        // The inner block closes the store before its directory is removed. A result of -1 means
        // that no level was saved.
        platform::SettingsStore store(dir.string());
        r.savedLevel = store.GetInt("TOLVANE_SAVED_LEVEL", -1);
    }
    fs::remove_all(dir);
    return r;
}

int Count(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
}

TEST(AutoplayRunTest, CentrePlayerCompletesThreeLevelsOnCentreLandingsAlone) {
    const Played r = Play("center", 3);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto states = r.Of("state", "state");
    EXPECT_EQ(Count(states, "Ingame_CompletedLevel"), 3);
    EXPECT_EQ(Count(states, "Ingame_GameOver"), 0);
    // Two state events per level, one of them the completion.
    EXPECT_EQ(r.Of("state", "level"), (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));
    const auto verdicts = r.Of("verdict", "kind");
    // Without this check, the comparison below would also hold for a run with no verdicts, as 0
    // equals 0.
    EXPECT_FALSE(verdicts.empty());
    EXPECT_EQ(Count(verdicts, "center"), static_cast<int>(verdicts.size()));
    EXPECT_FALSE(r.Of("coin", "collected").empty());
    // Completing level 3 saves the next one to play.
    EXPECT_EQ(r.savedLevel, 4);
    EXPECT_EQ(r.Of("state", "state").back(), "Ingame_CompletedLevel");  // stopped once the third ended
}

TEST(AutoplayRunTest, ShortAndLongPlayersFallTakeTheReviveFallAgainAndLoseTheLevel) {
    // The player's mode and the verdict it earns have different names for the long jump, so each
    // pair holds both.
    for (const auto& [mode, kind] : {std::pair{"short", "short"}, std::pair{"long", "overshoot"}}) {
        const Played r = Play(mode, 1);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.Of("verdict", "kind"), (std::vector<std::string>{kind, kind})) << mode;
        EXPECT_EQ(r.Of("player", "state"),
                  (std::vector<std::string>{"Player_Living", "Player_Died", "Player_Living", "Player_Died"}))
            << mode;
        // A video is ready, so the first fall offers a revive, which the player takes; the second
        // fall of the level has no offer.
        EXPECT_EQ(r.Of("state", "state"),
                  (std::vector<std::string>{"Ingame_Playing", "Ingame_Revive", "Ingame_Playing", "Ingame_GameOver"}))
            << mode;
        EXPECT_EQ(Count(r.Of("button", "name"), "ReviveButton"), 1) << mode;
        // The lost level remains the one to play.
        EXPECT_EQ(r.savedLevel, 1) << mode;
    }
}

TEST(AutoplayRunTest, EdgePlayerLandsOffCentreWithOneCoinPerRoad) {
    const Played r = Play("edge", 1);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto verdicts = r.Of("verdict", "kind");
    ASSERT_FALSE(verdicts.empty());
    EXPECT_EQ(Count(verdicts, "landing"), static_cast<int>(verdicts.size()));
    // Each road's one coin is picked up before the next road is judged.
    std::vector<int> coinsPerRoad;
    // A verdict opens a new entry and later coins count towards it; coins before the first verdict
    // are skipped. Coin, verdict, coin, verdict, coin gives {1, 1}.
    for (const auto& j : r.events) {
        if (j["event"] == "verdict") coinsPerRoad.push_back(0);
        if (j["event"] == "coin" && !coinsPerRoad.empty()) ++coinsPerRoad.back();
    }
    // Compares road by road, so two coins on one road cannot make up for none on another.
    EXPECT_EQ(coinsPerRoad, std::vector<int>(verdicts.size(), 1));
    EXPECT_EQ(Count(r.Of("state", "state"), "Ingame_CompletedLevel"), 1);
    EXPECT_EQ(r.savedLevel, 2);
}

TEST(AutoplayRunTest, RandomPlayerRepeatsItselfForASeedAndRetriesAFallenLevel) {
    const Played a = Play("random", 4, 3);
    const Played b = Play("random", 4, 3);
    ASSERT_EQ(a.status, 0) << a.out;
    // Compares the complete output, although the two runs use different data directories.
    EXPECT_EQ(a.out, b.out);
    // A fall loads the same level again, a completion the next.
    int level = 1;
    // If the second of four attempts falls, the levels run 1, 2, 2, 3 and the counter ends at 4,
    // which must also be the saved level.
    for (const auto& j : a.events) {
        if (j["event"] != "state") continue;
        EXPECT_EQ(j["level"], level);
        if (j["state"] == "Ingame_CompletedLevel") ++level;
    }
    EXPECT_EQ(a.savedLevel, level);
    // The limit of four counts levels started, so a retry uses up one of them.
    EXPECT_EQ(Count(a.Of("scene", "name"), "Ingame"), 4);
}

}  // namespace

namespace {

// A screen the player cannot leave (the skin screen, which it does not play) would hold a run
// with a level count for ever: it ends with an error after five minutes of game time, and a run
// that only waits for its count to be met is not cut short by it.
TEST(AutoplayRunTest, ARunThatMakesNoProgressEndsWithAnErrorInsteadOfWaitingForEver) {
    const fs::path dir = fs::temp_directory_path() / ("tolvane-autoplay-stall-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string common = std::string("'") + TOLVANE_BINARY + "' --headless --autoplay --levels 1 --data-dir '" +
                               dir.string() + "' --trace ";
    // Standard error on the pipe, the trace in a file.
    const testsupport::CommandResult stuck =
        testsupport::RunCommand(common + "--scene Skin 2>&1 >'" + (dir.string() + ".trace") + "'");
    EXPECT_EQ(stuck.status, 1) << stuck.out;
    EXPECT_EQ(stuck.out,
              "tolvane: autoplay: no progress for 300 s of game time, on scene \"Skin\" after 0 levels ended (nothing "
              "to press, tap or wait for)\n");
    std::ifstream trace(dir.string() + ".trace");
    std::string line, last;
    while (std::getline(trace, line)) last = line;
    // The run ends (its last event, the banner closing) at the limit, not later.
    EXPECT_NEAR(nlohmann::json::parse(last)["t"].get<double>(), 300, 0.5) << last;
    fs::remove(dir.string() + ".trace");
    fs::remove_all(dir);

    const testsupport::CommandResult played =
        testsupport::RunCommand(common + "--scene Ingame --autoplay=short 2>&1 >/dev/null");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_EQ(played.out, "");
    fs::remove_all(dir);
}

}  // namespace
