/*
 * Runs the real game binary headless with a scripted list of taps, then judges it from outside by
 * its JSON trace and the settings database it leaves. Play does one run and gathers its results;
 * Key reduces a trace event to a short text that can be compared with an expected list. Several
 * runs may share one data directory, and that is how the tests check what survives a restart, so
 * the order of those runs matters. Each test builds its own directory and removes it at the end.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

// Everything one run leaves behind. Store values are kept as text whatever their type in the
// database, so a stored 0 compares as "0".
struct GameRun {
    int status = -1;
    std::vector<nlohmann::json> trace;
    std::map<std::string, std::string> store;
    std::string errors;
};

// Returns the command's standard output and hands its status back through the reference. The
// explicit move is needed because a member of a local object is not moved out automatically on
// return.
std::string Capture(const std::string& cmd, int& status) {
    testsupport::CommandResult r = testsupport::RunCommand(cmd);
    status = r.status;
    return std::move(r.out);
}

// A headless traced run in `dir`, whose settings.db may have been prepared; the store it left.
GameRun Play(const fs::path& dir, const std::string& args) {
    GameRun run;
    // Error output goes to a file so that only trace lines reach the JSON parser. The shell opens
    // that file, so `dir` must exist before the call.
    const std::string cmd = std::string("'") + TOLVANE_BINARY + "' --headless --trace --data-dir '" + dir.string() +
                            "' " + args + " 2>'" + (dir / "err").string() + "'";
    std::istringstream lines(Capture(cmd, run.status));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
    std::ifstream err(dir / "err");
    // Kept so that a failed status check can show what the game printed.
    run.errors.assign(std::istreambuf_iterator<char>(err), {});
    // A separate variable, so that the database query cannot overwrite the game's own exit status.
    int status = 0;
    std::istringstream rows(Capture(
        "sqlite3 -separator '=' '" + (dir / "settings.db").string() + "' 'SELECT key, value FROM prefs'", status));
    // Splits at the first '=', so a value that contains one stays whole. A row such as SOUND_KEY=0
    // becomes key SOUND_KEY with value "0".
    for (std::string row; std::getline(rows, row);)
        if (const size_t eq = row.find('='); eq != std::string::npos) run.store[row.substr(0, eq)] = row.substr(eq + 1);
    return run;
}

// Turns an event into its kind and its telling field: a button event named PlayButton becomes
// "button PlayButton". Other kinds give an empty text, which matches no expected entry, and
// missing fields fall back to a default instead of throwing.
std::string Key(const nlohmann::json& e) {
    const std::string ev = e.value("event", "");
    if (ev == "scene" || ev == "view" || ev == "button") return ev + " " + e.value("name", "");
    if (ev == "open_url") return "open_url " + e.value("url", "");
    if (ev == "sound") return "sound " + e.value("clip", "");
    if (ev == "pillar") return "pillar " + e.value("surface", "");
    return "";
}

TEST(HomeScriptedRunTest, SettingsSoundOffSocialLinksThenUnlockAndSelectAnEnvironmentAndPlayOnIt) {
    // The process id keeps parallel test processes apart; the removal below clears what an
    // interrupted run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("tolvane-homerun-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int status = 0;
    // Creates the database before the first start, so the game opens with 250 coins, enough for
    // the 200-coin unlock.
    Capture("sqlite3 '" + (dir / "settings.db").string() +
                "' \"CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('TOTALCOINS', 250);\"",
            status);
    ASSERT_EQ(status, 0);
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before the game reads it. Each line gives a time in seconds and the control to tap.
    std::ofstream(dir / "home.script") << "1.0 tap SettingsButton\n"
                                          "2.5 tap SoundOn\n"
                                          "2.7 tap FeedButton\n"
                                          "2.9 tap MicroblogButton\n"
                                          "3.1 tap SettingsClose\n"
                                          "4.5 tap PlayButton\n"
                                          "6.2 tap UnlockRock\n"
                                          "6.6 tap EnvRock\n";
    const GameRun run = Play(dir, "--script '" + (dir / "home.script").string() + "' --seconds 12");
    ASSERT_EQ(run.status, 0) << run.errors;

    const std::vector<std::string> wanted = {
        "view HomeView",
        "button SettingsButton",
        "button SoundOn",
        "open_url https://social.example.com/dialog/feed?app_id=100000000000001&link=https%3A%2F%2Fstore.example.com"
        "%2Fapps%2Ftolvane&picture=https%3A%2F%2Fexample.com%2Ftolvane%2Fpicture.png&caption=Check%20out%20My%20New"
        "%20Score%3A%20&description=Enjoy%20Fun%2C%20free%20games%21%20Challenge%20yourself%20or%20share%20with"
        "%20friends.%20Fun%20and%20easy%20to%20use%20games.",
        "button FeedButton",
        "open_url https://microblog.example.com/intent/tweet?text=Hey%20Guys%21%20Check%20out%20my%20score%3A%20"
        "&lang=en",
        "button MicroblogButton",
        "button SettingsClose",
        "button PlayButton",
        "view EnvironmentView",
        "sound unlock",
        "button UnlockRock",
        "button EnvRock",
        "scene Loading",
        "scene Ingame",
        "pillar ROCK",
    };
    // A button's line follows what its handler did (its sounds, its addresses) in its frame.
    size_t next = 0;
    // Stays -1 if the unlock never happened. The sound loop below reads a missing frame as -2, so
    // events without a frame cannot match it by accident.
    long long unlockFrame = -1;
    // Matches the list as an ordered subsequence: `next` moves on only when its own entry turns
    // up, and other events in between are ignored. If one is missing, `next` stays on it and the
    // failure message names it.
    for (const nlohmann::json& e : run.trace) {
        if (Key(e) == "button UnlockRock") unlockFrame = e.value("frame", -1LL);
        if (next < wanted.size() && Key(e) == wanted[next]) ++next;
    }
    std::vector<std::string> unlockSounds;
    for (const nlohmann::json& e : run.trace)
        if (e.value("frame", -2LL) == unlockFrame && e.value("event", "") == "sound") unlockSounds.push_back(Key(e));
    EXPECT_EQ(next, wanted.size()) << "missing from the trace, in order: "
                                   << (next < wanted.size() ? wanted[next] : "");
    // Compares the whole list for that frame, so an extra click sound fails as surely as a missing
    // unlock sound.
    EXPECT_EQ(unlockSounds, std::vector<std::string>{"sound unlock"}) << "no click for the unlock";
    for (const nlohmann::json& e : run.trace)
        if (e.value("event", "") == "pillar") {
            EXPECT_EQ(e.value("surface", ""), "ROCK");
        }

    EXPECT_EQ(run.store.at("SOUND_KEY"), "0");
    EXPECT_EQ(run.store.at("STONEWORKS"), "1");
    EXPECT_EQ(run.store.at("TOTALCOINS"), "50") << "250 less the price; no road was played";
    EXPECT_EQ(run.store.count("GRASSLAND"), 0u) << "a free environment writes no key";

    // A new run keeps the unlock and the sound switch, and plays GRASS again until one is chosen.
    std::ofstream(dir / "again.script") << "1.0 tap PlayButton\n2.6 tap EnvGrass\n";
    // Uses the same directory, so this run starts from the store the first one left.
    const GameRun again = Play(dir, "--script '" + (dir / "again.script").string() + "' --seconds 6");
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.store.at("STONEWORKS"), "1");
    EXPECT_EQ(again.store.at("SOUND_KEY"), "0");
    bool grass = false;
    for (const nlohmann::json& e : again.trace) grass |= Key(e) == "pillar GRASS";
    EXPECT_TRUE(grass);
    fs::remove_all(dir);
}

// The daily reward across starts of the game on a device clock: a claim on the first day, the
// next day's claim not before a day has passed, then a day and a few seconds later, and nothing
// more an hour after that.
TEST(HomeScriptedRunTest, DailyRewardClaimedOnceADayAcrossStarts) {
    const fs::path dir = fs::temp_directory_path() / ("tolvane-dailyrun-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "claim.script") << "1.0 tap RewardButton\n2.5 tap ClaimButton\n";
    // Ends with the clock option, so that each start only has to append its own time.
    const std::string claim = "--script '" + (dir / "claim.script").string() + "' --seconds 6 --now ";
    // The first claim is tapped 2.5 s into its run, so the wait ends about 24 hours after
    // 10:00:02.5. A start at 09:59:00 is too early; one at 10:00:04 taps at about 10:00:06.5 and
    // succeeds. The balance carries over: 50, then 50 + 75 = 125.
    const struct Start {
        const char* now;
        const char* claimedKey;  // written by this start's claim; null: nothing to claim
        const char* coins;       // the balance afterwards
    } starts[] = {
        {"'2026-03-07 10:00:00'", "CLAIMED_DAY_1", "50"},
        {"'2026-03-08 09:59:00'", nullptr, "50"},  // the day's wait is not over yet
        {"'2026-03-08 10:00:04'", "CLAIMED_DAY_2", "125"},
        {"'2026-03-08 11:00:00'", nullptr, "125"},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.now);
        // The directory is not cleared between starts, as each one depends on the claims stored
        // before it.
        const GameRun run = Play(dir, claim + s.now);
        ASSERT_EQ(run.status, 0) << run.errors;
        if (s.claimedKey) {
            ASSERT_TRUE(run.store.count(s.claimedKey));
            EXPECT_EQ(run.store.at(s.claimedKey), "1");
        }
        // Checked after each start, so a single claim that skipped ahead or paid twice would show
        // up.
        EXPECT_EQ(run.store.count("CLAIMED_DAY_3"), 0u);
        EXPECT_EQ(run.store.at("TOTALCOINS"), s.coins);
    }
    fs::remove_all(dir);
}

}  // namespace
