// The game killed with SIGKILL again and again on one data folder, at moments spread over its
// runs: while it starts, right after levels are completed, anywhere, and while it shuts down.
// After each kill the database must pass SQLite's integrity check and hold every value the
// trace had shown to be saved; nothing saved may go backward or vanish.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Enough levels that a run outlives its first 100 ms on a fast machine.
constexpr int kLevelsPerRun = 12;
const std::string kLevelKey = "TOLVANE_SAVED_LEVEL";

enum class Moment { Starting, AfterCompletion, AfterLines, ShuttingDown };

struct Plan {
    Moment moment;
    int count;        // completions or lines to read first
    int delayMicros;  // then wait this long
};

// A level number from a trace line of the level controller, or 0.
int StateLevel(const std::string& line, const char* state) {
    const std::string head = std::string("\"event\":\"state\",\"state\":\"") + state + "\",\"level\":";
    const auto at = line.find(head);
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + head.size());
}
bool EndsALevel(const std::string& line) {
    return StateLevel(line, "Ingame_CompletedLevel") || StateLevel(line, "Ingame_GameOver");
}

struct Store {
    bool exists = false;
    std::string integrity;
    std::map<std::string, sqlite3_int64> ints;
    std::map<std::string, std::string> others;
};

Store ReadStore(const fs::path& db) {
    Store s;
    if (!fs::exists(db)) return s;
    s.exists = true;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.integrity = "cannot open";
        sqlite3_close(h);
        return s;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) s.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
        s.integrity = sqlite3_errmsg(h);
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(h, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
                s.ints[key] = sqlite3_column_int64(st, 1);
            else if (const unsigned char* t = sqlite3_column_text(st, 1))
                s.others[key] = reinterpret_cast<const char*>(t);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return s;
}

// One run of the game with its trace read line by line as it comes; killed per `plan`.
struct Attempt {
    std::vector<std::string> lines;  // all the game wrote, also after the kill was decided
    bool killed = false;             // false: the game was done before the moment came
};

Attempt PlayAndKill(const fs::path& data, unsigned seed, const Plan& plan) {
    int out[2];
    Attempt run;
    if (pipe(out) != 0) return run;
    const std::string seedText = std::to_string(seed), levels = std::to_string(kLevelsPerRun);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(out[0]);
        execl(TOLVANE_BINARY, TOLVANE_BINARY, "--headless", "--autoplay=center", "--levels", levels.c_str(), "--seed",
              seedText.c_str(), "--trace", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string pending;
    int completions = 0, ends = 0;
    bool due = plan.moment == Moment::Starting;
    while (!due) {
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;  // it ended before the moment came
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; !due && (nl = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            const std::string& line = run.lines.back();
            if (StateLevel(line, "Ingame_CompletedLevel")) ++completions;
            if (EndsALevel(line)) ++ends;
            switch (plan.moment) {
                case Moment::Starting: break;
                case Moment::AfterCompletion: due = completions >= plan.count; break;
                case Moment::AfterLines: due = static_cast<int>(run.lines.size()) >= plan.count; break;
                case Moment::ShuttingDown: due = ends >= kLevelsPerRun; break;
            }
        }
    }
    bool reaped = false;
    if (due) {
        // A start-up moment counts from the start of the process, the others from the line.
        const Clock::time_point from = plan.moment == Moment::Starting ? start : Clock::now();
        std::this_thread::sleep_until(from + std::chrono::microseconds(plan.delayMicros));
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            reaped = true;
        } else {
            ::kill(child, SIGKILL);
            run.killed = true;
        }
    }
    // The rest of what it wrote before it died.
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) pending.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
        run.lines.push_back(pending.substr(0, nl));
    close(out[0]);
    if (!reaped) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    return run;
}

TEST(KillLoopTest, KillsNeverCorruptTheStoreNorLoseWhatWasSaved) {
    char pattern[] = "/tmp/tolvane-kills-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path data = fs::path(pattern) / "data";
    const fs::path db = data / "settings.db";

    // Fifty moments, mixed in a seeded order.
    std::mt19937 random(20240611);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Plan> plans;
    for (int i = 0; i < 12; ++i) plans.push_back({Moment::Starting, 0, uniform(0, 100000)});
    for (int i = 0; i < 16; ++i)
        plans.push_back({Moment::AfterCompletion, uniform(1, kLevelsPerRun), uniform(0, 3000)});
    for (int i = 0; i < 12; ++i) plans.push_back({Moment::AfterLines, uniform(1, 100), uniform(0, 2000)});
    for (int i = 0; i < 10; ++i) plans.push_back({Moment::ShuttingDown, 0, uniform(0, 3000)});
    std::shuffle(plans.begin(), plans.end(), random);

    int kills = 0, integrityFailures = 0, valuesLost = 0, completionsSeen = 0;
    long long saved = 0;    // the level the trace has shown to be in the store
    long long highest = 0;  // the most the store may hold: one past the last completion shown
    Store before;
    for (size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "attempt " << i << ", moment " << static_cast<int>(plans[i].moment)
                                        << ", count " << plans[i].count << ", delay " << plans[i].delayMicros << " us");
        const Attempt run = PlayAndKill(data, 100 + static_cast<unsigned>(i), plans[i]);
        kills += run.killed;
        // What the trace proves saved: a level played was read from the store; a completed
        // level's successor is written before the controller's next state.
        int completed = 0;
        for (const std::string& line : run.lines) {
            if (int l = StateLevel(line, "Ingame_Playing")) saved = std::max<long long>(saved, l);
            if (completed && line.find("\"event\":\"state\"") != std::string::npos) {
                saved = std::max<long long>(saved, completed + 1);
                completed = 0;
            }
            if (int l = StateLevel(line, "Ingame_CompletedLevel")) {
                completed = l;
                highest = std::max<long long>(highest, l + 1);
                ++completionsSeen;
            }
            highest = std::max(highest, saved);
        }
        const Store after = ReadStore(db);
        if (after.exists && after.integrity != "ok") {
            ++integrityFailures;
            ADD_FAILURE() << "integrity_check: " << after.integrity;
        }
        if (saved > 0) {
            const auto it = after.ints.find(kLevelKey);
            const long long level = it == after.ints.end() ? 0 : it->second;
            if (level < saved) {
                ++valuesLost;
                ADD_FAILURE() << "the trace showed level " << saved << " saved; the store holds " << level;
            }
            EXPECT_LE(level, highest) << "a level the trace never reached";
        }
        for (const auto& [key, value] : before.ints) {
            const auto it = after.ints.find(key);
            if (it == after.ints.end() || it->second < value) {
                ++valuesLost;
                ADD_FAILURE() << key << " was " << value << ", is "
                              << (it == after.ints.end() ? std::string("gone") : std::to_string(it->second));
            }
        }
        for (const auto& [key, value] : before.others)
            if (!after.others.count(key)) {
                ++valuesLost;
                ADD_FAILURE() << key << " is gone";
            }
        before = after;
    }
    std::printf("kill loop: %zu attempts, %d kills, %d level completions seen, integrity failures %d, values lost %d\n",
                plans.size(), kills, completionsSeen, integrityFailures, valuesLost);
    EXPECT_GE(kills, 40) << "most moments must come while the game still runs";
    EXPECT_GE(completionsSeen, 10) << "the runs must get far enough to save progress";
    EXPECT_GT(saved, 1);
    fs::remove_all(pattern);
}

}  // namespace
