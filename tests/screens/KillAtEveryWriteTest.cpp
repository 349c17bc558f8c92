#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"

// Short runs killed just before each of their store writes in turn, by the store's exit seam
// (TOLVANE_STORE_EXIT_AT), and what the next start finds each time: an intact file, nothing gone
// backward, no action half written, nothing paid for without what it bought, and a game that plays
// a level and claims its next daily reward.

namespace fs = std::filesystem;

namespace {

constexpr int kSeamExit = 86;  // the status of a run the seam ended
constexpr const char* kNow = "2026-03-07 10:00:00";
constexpr const char* kTwoDaysOn = "2026-03-09 12:00:00";  // every day's wait is over by then

using Values = std::map<std::string, std::string>;

// What the shipped content pays and charges: each day's coins, each unlock key's price.
struct Content {
    std::vector<long long> dayCoins;
    std::map<std::string, long long> prices;
};

void Walk(const nlohmann::json& j, Content& c) {
    if (j.is_object()) {
        if (j.contains("environmentName") && j.contains("unlockPrice"))
            c.prices[j["environmentName"].get<std::string>()] = j["unlockPrice"].get<long long>();
        if (j.contains("skinName") && j.contains("skinPrice"))
            c.prices[j["skinName"].get<std::string>()] = j["skinPrice"].get<long long>();
        if (j.contains("dailyRewardItems"))
            for (const auto& item : j["dailyRewardItems"]) c.dayCoins.push_back(item["RewardedCoins"].get<long long>());
    }
    if (j.is_structured())
        for (const auto& child : j) Walk(child, c);
}

const Content& ShippedContent() {
    static const Content content = [] {
        Content c;
        for (const auto& entry : fs::directory_iterator(fs::path(TOLVANE_ASSETS_DIR) / "templates")) {
            std::ifstream in(entry.path());
            Walk(nlohmann::json::parse(in), c);
        }
        return c;
    }();
    return content;
}

bool Exec(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    const bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
                    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// The file as the next start meets it: its integrity check and its values as text.
struct Snapshot {
    std::string integrity;
    Values values;
};

Snapshot Read(const fs::path& db) {
    Snapshot s;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.integrity = "cannot open";
        sqlite3_close(h);
        return s;
    }
    auto rows = [h](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    auto text = [](sqlite3_stmt* st, int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    rows("PRAGMA integrity_check", [&](sqlite3_stmt* st) { s.integrity += text(st, 0); });
    rows("SELECT key, value FROM prefs", [&](sqlite3_stmt* st) { s.values[text(st, 0)] = text(st, 1); });
    sqlite3_close(h);
    return s;
}

std::string Str(const Values& v, const std::string& key) {
    const auto it = v.find(key);
    return it == v.end() ? std::string() : it->second;
}

long long Int(const Values& v, const std::string& key) {
    const auto it = v.find(key);
    return it == v.end() ? 0 : std::stoll(it->second);
}

// The days claimed in a row from DAY_1, and whether the claimed flags are as the rules leave
// them: a run from DAY_1 that is not the whole sequence.
int ClaimedRun(const Values& v, bool& wellFormed) {
    const size_t days = ShippedContent().dayCoins.size();
    size_t run = 0;
    while (run < days && Int(v, "CLAIMED_DAY_" + std::to_string(run + 1)) == 1) ++run;
    wellFormed = run < days;
    for (size_t i = run; i < days; ++i)
        if (Int(v, "CLAIMED_DAY_" + std::to_string(i + 1)) == 1) wellFormed = false;
    return static_cast<int>(run);
}

// What the player owns, less what the daily reward owes for the days claimed since `from`:
// coins plus the prices of everything unlocked, minus the coins of each claim. A kill that loses
// a payment or takes coins for nothing moves it; one between two whole actions does not.
long long Worth(const Values& v, int claimedFrom) {
    const Content& c = ShippedContent();
    long long worth = Int(v, "TOTALCOINS");
    for (const auto& [key, price] : c.prices)
        if (Int(v, key) == 1) worth += price;
    bool wellFormed = true;
    const int days = static_cast<int>(c.dayCoins.size());
    const int claimed = ClaimedRun(v, wellFormed);
    for (int d = claimedFrom % days; d != claimed % days; d = (d + 1) % days)
        worth -= c.dayCoins[static_cast<size_t>(d)];
    return worth;
}

struct GameRun {
    int status = -1;
    std::string out;
};

GameRun Play(const fs::path& dir, const std::string& args, long exitAt) {
    const std::string seam = exitAt > 0 ? "TOLVANE_STORE_EXIT_AT=" + std::to_string(exitAt) + " " : "";
    const std::string cmd = "cd '" + dir.string() + "' && TZ=UTC " + seam + "'" + TOLVANE_BINARY +
                            "' --headless --trace --data-dir . " + args + " 2>>err";
    testsupport::CommandResult r = testsupport::RunCommand(cmd);
    return {r.status, std::move(r.out)};
}

std::vector<nlohmann::json> Events(const std::string& out, const std::string& event) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e.value("event", "") == event) events.push_back(e);
    }
    return events;
}

class KillAtEveryWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "killed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A folder holding the seeded store, a copy of each file beside it.
    fs::path Seeded(const std::string& name, const std::string& seed,
                    const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path dir = root_ / name;
        fs::create_directories(dir);
        EXPECT_TRUE(Exec(dir / "settings.db",
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                         "INSERT INTO prefs VALUES('SOUND_KEY', 1), ('MUSIC_KEY', 1), ('TOLVANE_SAVED_LEVEL', 3),"
                         " ('TOTALCOINS', 1000), ('TIME_DAY_1', '2026:3:1:10:0:0');" +
                             seed));
        for (const auto& [file, text] : files) std::ofstream(dir / file) << text;
        return dir;
    }

    struct Tally {
        int killPoints = 0, split = 0, lost = 0, backward = 0, broken = 0, stuck = 0;
    };

    // Runs `args` on a copy of `seeded` killed at its 1st, 2nd, ... store write until a run ends by
    // itself, and checks each killed file. `worths`: what Worth may read between whole actions,
    // from the seeded store's on; the last is the whole run's.
    Tally KillAtEveryWrite(const fs::path& seeded, const std::string& args, const std::vector<long long>& worths) {
        Tally tally;
        const Values before = Read(seeded / "settings.db").values;
        bool ok = true;
        const int claimedFrom = ClaimedRun(before, ok);
        long long lastWorth = Worth(before, claimedFrom), lastLevel = Int(before, "TOLVANE_SAVED_LEVEL");
        Values lastUnlocked;
        for (long n = 1;; ++n) {
            const fs::path dir = root_ / ("at-" + std::to_string(n));
            fs::remove_all(dir);
            fs::copy(seeded, dir, fs::copy_options::recursive);
            const GameRun killed = Play(dir, args, n);
            if (killed.status == 0) break;
            EXPECT_EQ(killed.status, kSeamExit) << "write " << n << ": " << std::ifstream(dir / "err").rdbuf();
            if (killed.status != kSeamExit || n > 500) break;
            ++tally.killPoints;
            const Snapshot s = Read(dir / "settings.db");
            if (s.integrity != "ok") {
                ++tally.broken;
                ADD_FAILURE() << "write " << n << ": integrity_check says " << s.integrity;
                continue;
            }
            bool wellFormed = true;
            ClaimedRun(s.values, wellFormed);
            const long long worth = Worth(s.values, claimedFrom);
            bool whole = false;
            for (long long w : worths) whole = whole || w == worth;
            // Above the whole run's worth: something was had without paying; below a whole
            // action's, or between two, a payment was lost.
            if (!wellFormed || worth > worths.back()) ++tally.split;
            if (!whole && worth < worths.back()) ++tally.lost;
            const long long level = Int(s.values, "TOLVANE_SAVED_LEVEL");
            bool back = worth < lastWorth || level < lastLevel;
            for (const auto& [key, value] : lastUnlocked) back = back || (value == "1" && Str(s.values, key) != "1");
            tally.backward += back ? 1 : 0;
            lastWorth = worth;
            lastLevel = level;
            for (const auto& [key, price] : ShippedContent().prices) lastUnlocked[key] = Str(s.values, key);

            // The next start, two days on: it plays a level and claims the day that comes next.
            const GameRun next = Play(dir, std::string("--now '") + kTwoDaysOn + "' --autoplay=center --levels 1", 0);
            const Values after = Read(dir / "settings.db").values;
            const int days = static_cast<int>(ShippedContent().dayCoins.size());
            bool afterWellFormed = true;
            const int claimedBefore = ClaimedRun(s.values, wellFormed);
            const int day = claimedBefore % days;
            long long endCoins = 0;
            for (const nlohmann::json& e : Events(next.out, "claim")) endCoins += e.value("coins", 0LL);
            const bool claimedNext =
                ClaimedRun(after, afterWellFormed) == (day + 1) % days && afterWellFormed &&
                Int(after, "TOTALCOINS") ==
                    Int(s.values, "TOTALCOINS") + ShippedContent().dayCoins[static_cast<size_t>(day)] + endCoins &&
                Int(after, "TOLVANE_SAVED_LEVEL") == level + 1;
            if (next.status != 0 || !claimedNext) ++tally.stuck;
            fs::remove_all(dir);
        }
        std::printf("kill points %d: split %d, lost %d, backward %d, damaged %d, next start stuck %d\n",
                    tally.killPoints, tally.split, tally.lost, tally.backward, tally.broken, tally.stuck);
        return tally;
    }

    static void ExpectWhole(const Tally& t) {
        EXPECT_GT(t.killPoints, 0);
        EXPECT_EQ(t.split, 0);
        EXPECT_EQ(t.lost, 0);
        EXPECT_EQ(t.backward, 0);
        EXPECT_EQ(t.broken, 0);
        EXPECT_EQ(t.stuck, 0);
    }

    fs::path root_;
};

std::string Swipe(double at) {
    // Ten quick strokes to the left bring the next skin to the middle.
    std::ostringstream s;
    s << at << " press 900 1000\n";
    for (int i = 1; i <= 10; ++i) s << at + i / 60.0 << " move " << 900 - 50 * i << " 1000\n";
    s << at + 11 / 60.0 << " release 400 1000\n";
    return s.str();
}

TEST_F(KillAtEveryWriteTest, ClaimOfTheLastDailyDay) {
    const Content& c = ShippedContent();
    ASSERT_GE(c.dayCoins.size(), 2u);
    std::string seed;
    for (size_t d = 1; d < c.dayCoins.size(); ++d)
        seed += "INSERT INTO prefs VALUES('CLAIMED_DAY_" + std::to_string(d) + "', 1);";
    const std::string last = std::to_string(c.dayCoins.size());
    seed += "INSERT INTO prefs VALUES('TIME_DAY_" + last + "', '2026:3:6:9:0:0');";
    const fs::path seeded = Seeded("seed", seed, {{"claim.script", "1.0 tap RewardButton\n2.6 tap ClaimButton\n"}});
    const std::string args = std::string("--now '") + kNow + "' --scene Home --script claim.script --seconds 4";

    const fs::path whole = root_ / "whole";
    fs::copy(seeded, whole, fs::copy_options::recursive);
    ASSERT_EQ(Play(whole, args, 0).status, 0);
    const Values after = Read(whole / "settings.db").values;
    bool wellFormed = false;
    EXPECT_EQ(ClaimedRun(after, wellFormed), 0);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(Int(after, "TOTALCOINS"), 1000 + c.dayCoins.back());
    EXPECT_EQ(after.at("TIME_DAY_1"), "2026:3:7:10:0:2");

    ExpectWhole(KillAtEveryWrite(seeded, args, {1000}));
}

TEST_F(KillAtEveryWriteTest, UnlockOfASkinAndAnEnvironment) {
    const fs::path seeded = Seeded("seed", "",
                                   {{"unlock.script", Swipe(0.5) + "1.5 tap UnlockButton\n2.0 tap BackButton\n"
                                                                   "3.5 tap PlayButton\n5.2 tap UnlockRock\n"}});
    const std::string args = std::string("--now '") + kNow + "' --scene Skin --script unlock.script --seconds 6";

    const fs::path whole = root_ / "whole";
    fs::copy(seeded, whole, fs::copy_options::recursive);
    ASSERT_EQ(Play(whole, args, 0).status, 0);
    const Values after = Read(whole / "settings.db").values;
    const Content& c = ShippedContent();
    EXPECT_EQ(Int(after, "SKIN_RACER"), 1);
    EXPECT_EQ(Int(after, "STONEWORKS"), 1);
    EXPECT_EQ(Int(after, "TOTALCOINS"), 1000 - c.prices.at("SKIN_RACER") - c.prices.at("STONEWORKS"));

    ExpectWhole(KillAtEveryWrite(seeded, args, {1000}));
}

TEST_F(KillAtEveryWriteTest, LevelCompletedAndItsCoinsDoubledAndClaimed) {
    const fs::path seeded = Seeded("seed", "", {});
    const std::string args =
        std::string("--now '") + kNow + "' --scene Ingame --autoplay=center --levels 1 --ads 'admob=fill:always'";

    const fs::path whole = root_ / "whole";
    fs::copy(seeded, whole, fs::copy_options::recursive);
    const GameRun run = Play(whole, args, 0);
    ASSERT_EQ(run.status, 0);
    const Values after = Read(whole / "settings.db").values;
    const std::vector<nlohmann::json> coins = Events(run.out, "coin");
    const std::vector<nlohmann::json> claims = Events(run.out, "claim");
    ASSERT_FALSE(coins.empty());
    ASSERT_EQ(claims.size(), 1u);
    const long long collected = coins.back().value("collected", 0LL);
    EXPECT_EQ(claims[0].value("coins", 0LL), 2 * collected) << "not doubled";
    EXPECT_EQ(Int(after, "TOTALCOINS"), 1000 + 2 * collected);
    EXPECT_EQ(Int(after, "TOLVANE_SAVED_LEVEL"), 4);

    ExpectWhole(KillAtEveryWrite(seeded, args, {1000, 1000 + 2 * collected}));
}

}  // namespace
