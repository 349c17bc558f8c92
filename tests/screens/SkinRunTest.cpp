// The game binary from the skin screen to a level: swipe, unlock, select, home, play; the
// settings file read back with SQLite as any other program would.
#include <gtest/gtest.h>
#include <sqlite3.h>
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

using Prefs = std::map<std::string, std::string>;

bool Exec(const fs::path& db, const std::string& sql, Prefs* rows = nullptr) {
    sqlite3* h = nullptr;
    if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) {
        sqlite3_close(h);
        return false;
    }
    auto collect = [](void* out, int, char** values, char**) {
        (*static_cast<Prefs*>(out))[values[0]] = values[1] ? values[1] : "";
        return 0;
    };
    const bool ok = sqlite3_exec(h, sql.c_str(), rows ? +collect : nullptr, rows, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

TEST(SkinRunTest, SwipeToAnAffordableSkinUnlockItSelectItAndPlayALevelInIt) {
    const fs::path dir = fs::temp_directory_path() / ("tolvane-skinrun-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(Exec(dir / "settings.db",
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('TOTALCOINS', 150);"));
    // Ten quick strokes of 50 pixels to the left bring the next skin (100 coins) to the middle.
    // Each lands half a frame into its own frame: times on frame edges round into pairs and
    // gaps, and the row's speed-based drag then covers exactly half a spacing, a tie.
    std::ofstream script(dir / "skin.script");
    script << "0.5 press 900 1000\n";
    for (int i = 1; i <= 10; ++i) script << 0.5 + (i + 0.5) / 60.0 << " move " << 900 - 50 * i << " 1000\n";
    script << 0.5 + 11.5 / 60.0 << " release 400 1000\n"
           << "1.5 tap UnlockButton\n"
           << "2.0 tap SelectButton\n";
    script.close();
    const std::string cmd = std::string("'") + TOLVANE_BINARY + "' --headless --trace --data-dir '" + dir.string() +
                            "' --scene Skin --script '" + (dir / "skin.script").string() +
                            "' --autoplay --levels 1 --seconds 60 2>'" + (dir / "err").string() + "'";
    const testsupport::CommandResult game = testsupport::RunCommand(cmd);
    ASSERT_EQ(game.status, 0) << std::ifstream(dir / "err").rdbuf();
    const std::string& out = game.out;

    // What the player went through, in order.
    std::vector<std::string> seen;
    int claimed = 0;  // the level's coins, banked on its end screen
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        const std::string ev = e.value("event", "");
        if (ev == "scene" || ev == "button") seen.push_back(ev + " " + e.value("name", ""));
        if (ev == "sound") seen.push_back("sound " + e.value("clip", ""));
        if (ev == "state") seen.push_back(e.value("state", ""));
        if (ev == "claim") claimed += e.value("coins", 0);
        if (ev == "text" && (e.value("name", "") == "SkinPrice" || e.value("name", "") == "TotalCoins"))
            seen.push_back(e.value("name", "") + " " + e.value("text", ""));
    }
    const std::vector<std::string> wanted = {
        "scene Skin",        "TotalCoins 150",      "sound tick",     "SkinPrice 100",
        "sound unlock",      "button UnlockButton", "TotalCoins 50",  "sound button",
        "sound button",      "button SelectButton", "scene Loading",  "scene Home",
        "button PlayButton", "scene Ingame",        "Ingame_Playing", "Ingame_CompletedLevel"};
    size_t next = 0;
    for (const std::string& s : seen)
        if (next < wanted.size() && s == wanted[next]) ++next;
    EXPECT_EQ(next, wanted.size()) << "missing, in order: " << (next < wanted.size() ? wanted[next] : "");
    // The select button's click twice in a row: its own and the back button's.
    int unlocks = 0;
    for (const std::string& s : seen) unlocks += s == "sound unlock";
    EXPECT_EQ(unlocks, 1);

    Prefs stored;
    ASSERT_TRUE(Exec(dir / "settings.db", "SELECT key, value FROM prefs", &stored));
    // 150 less the skin, plus the first day's reward the autoplayer claims on the home screen and
    // the level's coins it claims at the level's end.
    EXPECT_GT(claimed, 0);
    EXPECT_EQ(stored["TOTALCOINS"], std::to_string(100 + claimed));
    EXPECT_EQ(stored["CLAIMED_DAY_1"], "1");
    EXPECT_EQ(stored["SKIN_RACER"], "1");
    EXPECT_EQ(stored["SKIN_CLASSIC"], "1");
    EXPECT_EQ(stored["TOLVANE_CURRENT_SKIN"], "1");
    EXPECT_EQ(stored["TOLVANE_SAVED_LEVEL"], "2");
    EXPECT_EQ(stored.count("SKIN_PICKUP"), 0u);
    fs::remove_all(dir);
}

}  // namespace
