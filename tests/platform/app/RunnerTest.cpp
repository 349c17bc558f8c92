#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

fs::path Fixture(const char* name) {
    return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "runner" / name;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the built binary with `args`; `assets` (if given) replaces the compiled-in folder.
    Outcome Tolvane(const std::string& args, const fs::path& assets = {}) {
        const fs::path errFile = dir_ / "stderr.txt";
        std::string cmd;
        if (!assets.empty()) cmd += "TOLVANE_ASSETS=" + Quote(assets.string()) + " ";
        cmd += Quote(TOLVANE_BINARY) + " " + args + " 2>" + Quote(errFile.string());
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int w = pclose(p);
        r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    fs::path dir_;
};

TEST_F(RunnerTest, HeadlessRunEndsWellAndLeavesTheSettingsFile) {
    const fs::path data = dir_ / "data";
    Outcome r = Tolvane("--headless --seconds 1 --data-dir " + Quote(data.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / "settings.db"));
}

TEST_F(RunnerTest, UnknownOptionExitsWithUsage) {
    Outcome r = Tolvane("--bogus");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--bogus"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: tolvane"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(RunnerTest, BrokenSceneStopsBeforeTheFirstFrameNamingFileObjectAndField) {
    Outcome r =
        Tolvane("--headless --seconds 1 --trace --data-dir " + Quote((dir_ / "data").string()), Fixture("broken"));
    EXPECT_EQ(r.status, 2);
    for (const char* part : {"scenes/Home.json", "object \"Stage/Slot\"", "field \"template\"", "\"Blok\""})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << " missing from: " << r.err;
    EXPECT_EQ(r.out.find("\"event\":\"scene\""), std::string::npos) << "no scene went live: " << r.out;
}

TEST_F(RunnerTest, TraceShowsTheSceneAndRepeatsForTheSameSeed) {
    const std::string args = "--headless --seconds 1 --seed 7 --trace --data-dir " + Quote((dir_ / "data").string());
    Outcome first = Tolvane(args, Fixture("good"));
    Outcome second = Tolvane(args, Fixture("good"));
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(first.out.find("\"event\":\"scene\",\"name\":\"Home\""), std::string::npos) << first.out;
    std::istringstream lines(first.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.size() > 2 && line.front() == '{' && line.back() == '}') << "not one object a line: " << line;
    EXPECT_EQ(first.out, second.out);
}

}  // namespace
