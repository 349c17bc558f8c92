/*
 * Starts the game binary twice, headless and with the same seed, and requires the two captured
 * traces to be identical. The runs get separate data directories, so the second can't pick up what
 * the first stored. The first trace is then parsed for its state and pillar events, and the
 * settings that run left on disk are read back before the directories are removed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// The shipped game started straight into "Ingame", as the command line does it.
std::string RunIngame(const fs::path& dataDir, int& status) {
    // The single quotes keep a path with spaces in one argument. Because stderr joins stdout,
    // stray diagnostics also land in the comparison and in the JSON parsing below.
    const std::string cmd = std::string("'") + TOLVANE_BINARY + "' --headless --scene Ingame --seconds 3 --data-dir '" +
                            dataDir.string() + "' --seed 1 --trace 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // This is a wait status, not a bare exit code; 0 means a normal exit with code 0.
    status = pclose(p);
    return out;
}

TEST(HeadlessRunTest, IngameStartsLevelOneRepeatablyAndStoresItsKeys) {
    const fs::path root = fs::temp_directory_path() / ("tolvane-ingame-" + std::to_string(::getpid()));
    // A process id can be reused, and a leftover store would change the level the first run
    // starts.
    fs::remove_all(root);
    int status1 = 0, status2 = 0;
    const std::string first = RunIngame(root / "a", status1);
    const std::string second = RunIngame(root / "b", status2);
    ASSERT_EQ(status1, 0) << first;
    ASSERT_EQ(status2, 0) << second;
    EXPECT_EQ(first, second);

    std::vector<nlohmann::json> states, pillars;
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);  // every line is one JSON object
        ASSERT_TRUE(j.contains("t") && j.contains("frame")) << line;
        if (j["event"] == "state") states.push_back(j);
        if (j["event"] == "pillar") pillars.push_back(j);
    }
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0]["state"], "Ingame_Playing");
    EXPECT_EQ(states[0]["level"], 1);
    ASSERT_FALSE(pillars.empty());
    EXPECT_EQ(pillars[0]["direction"], "FORWARD");
    EXPECT_GE(pillars[0]["distance"].get<int>(), 10);
    EXPECT_TRUE(pillars[0]["size"].is_string());
    EXPECT_GE(pillars[0]["left"].get<int>(), 1);

    {
        // The default of -1 tells an absent key from a stored 1. The scope closes the store before
        // its directory is deleted.
        platform::SettingsStore store((root / "a").string());
        ASSERT_FALSE(store.InMemory());
        EXPECT_EQ(store.GetInt("TOLVANE_SAVED_LEVEL", -1), 1);
        EXPECT_EQ(store.GetInt("SOUND_KEY", -1), 1);
        EXPECT_EQ(store.GetInt("MUSIC_KEY", -1), 1);
    }
    fs::remove_all(root);
}

}  // namespace
