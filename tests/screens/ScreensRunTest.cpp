/*
 * Runs the real game binary as a child process and judges it by its exit status, its error output
 * and its JSON trace. Play starts the game and collects all three in a GameRun, Key shortens a
 * trace event to one comparable string, and ExpectInOrder looks for a list of such strings as a
 * subsequence of the trace. Other events may lie between the wanted ones, so the tests add counts
 * or a check of the first event where extras matter.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;
    std::vector<nlohmann::json> trace;
    std::string errors;
};

// The game binary, headless with a trace, in a fresh data folder.
GameRun Play(const std::string& args) {
    // The process id keeps test processes running side by side apart. Calls within one process
    // share the path, hence the wipe before each run.
    const fs::path dir = fs::temp_directory_path() / ("tolvane-screens-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The paths are quoted but args is not, so it can hold several options; a caller quotes any
    // path inside it.
    const std::string cmd = std::string("'") + TOLVANE_BINARY + "' --headless --trace --data-dir '" + dir.string() +
                            "' " + args + " 2>'" + (dir / "err").string() + "'";
    GameRun run;
    const testsupport::CommandResult game = testsupport::RunCommand(cmd);
    run.status = game.status;
    std::istringstream lines(game.out);
    // Every line that is not empty must be JSON: parse throws on anything else, which fails the
    // test.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
    // Has to be read before the folder is removed below, since the error file lives in it.
    std::ifstream err(dir / "err");
    run.errors.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove_all(dir);
    return run;
}

// A state event with state Ingame_Playing and level 1 becomes "state Ingame_Playing 1". Other
// kinds of event give an empty string, which matches no wanted entry.
std::string Key(const nlohmann::json& e) {
    const std::string ev = e.value("event", "");
    if (ev == "state") return "state " + e.value("state", "") + " " + std::to_string(e.value("level", 0));
    if (ev == "text") return "text " + e.value("name", "") + " " + e.value("text", "");
    if (ev == "scene" || ev == "view" || ev == "button") return ev + " " + e.value("name", "");
    return "";
}

// `wanted` appears in the trace in this order (other lines between them).
void ExpectInOrder(const GameRun& run, const std::vector<std::string>& wanted) {
    // Index of the first entry not yet found. One event advances it by at most one, so an entry
    // listed twice needs two events.
    size_t next = 0;
    for (const nlohmann::json& e : run.trace)
        if (next < wanted.size() && Key(e) == wanted[next]) ++next;
    // When all are found, next is one past the end, so the message must not index with it.
    EXPECT_EQ(next, wanted.size()) << "missing from the trace, in order: "
                                   << (next < wanted.size() ? wanted[next] : "");
}

TEST(ScreensRunTest, AutoplayStartsOnHomePressesPlayAndPlaysTwoLevelsThroughTheLoadingScreen) {
    const GameRun run = Play("--autoplay --levels 2");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.trace.empty());
    // The ordered search would accept events ahead of the first match; this pins the very first
    // line.
    EXPECT_EQ(Key(run.trace.front()), "scene Home");
    ExpectInOrder(run, {"scene Home", "view HomeView", "text CurrentLevel LEVEL: 1", "button PlayButton",
                        "scene Loading", "view LoadingView", "text LoadingText LOADING.", "scene Ingame",
                        "view IngameView", "state Ingame_Playing 1", "view PlayingView",
                        "state Ingame_CompletedLevel 1", "scene Loading", "view LoadingView", "scene Ingame",
                        "state Ingame_Playing 2", "text CurrentLevel LEVEL: 2", "state Ingame_CompletedLevel 2"});
    int ended = 0, loads = 0;
    for (const nlohmann::json& e : run.trace) {
        const std::string k = Key(e);
        // A prefix test, so the level number at the end of the key does not matter.
        ended += k.rfind("state Ingame_CompletedLevel", 0) == 0 || k.rfind("state Ingame_GameOver", 0) == 0;
        loads += k == "scene Loading";
    }
    EXPECT_EQ(ended, 2);
    // One load leads from Home to level 1 and one from level 1 to level 2; the run stops before a
    // third.
    EXPECT_EQ(loads, 2);
}

TEST(ScreensRunTest, AScriptedTapPressesTheNamedControlAndAControlNotOnScreenEndsTheRunNamingIt) {
    // Kept outside the data folder, which Play wipes before it starts the game.
    const fs::path script = fs::temp_directory_path() / ("tolvane-tap-" + std::to_string(getpid()) + ".script");
    struct Case {
        const char* line;
        int status;
        const char* said;  // in the message, or null
    };
    const Case cases[] = {
        {"1 tap PlayButton\n2.5 tap EnvGrass", 0, nullptr},
        {"0.5 tap NoSuchButton", 2, "\"NoSuchButton\""},
        {"0.5 tap BackButton", 2, "\"BackButton\""},  // the skin view's, hidden on Home
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the game reads it. Opening it again truncates the previous case's text.
        std::ofstream(script) << c.line << "\n";
        const GameRun run = Play("--script '" + script.string() + "' --seconds 3.5");
        EXPECT_EQ(run.status, c.status) << run.errors;
        if (c.said) {
            EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        } else {
            ExpectInOrder(run, {"scene Home", "button PlayButton", "view EnvironmentView", "button EnvGrass",
                                "scene Loading", "scene Ingame", "view IngameView"});
        }
    }
    fs::remove(script);
}

}  // namespace
