/*
 * Runs the built binary as a child process through the shell and judges it from outside: by exit
 * status, stdout, stderr and the files it leaves. A test puts its options in one string, hands it
 * to a helper of the fixture and checks the Outcome that comes back. Scripts, captured stderr and
 * saved data live in a temporary folder made for the test and deleted after it. Runs given the
 * same data folder share saved state, so tests that compare progress name separate folders.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// What a finished run left behind. A status of -1 means that the process could not be started or
// did not exit normally, so it matches none of the exit codes the tests expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

fs::path Fixture(const char* name) {
    return fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "runner" / name;
}

// Inside single quotes the shell takes spaces, parentheses and dollar signs literally, so paths
// arrive unchanged. The text must not hold a single quote itself, as that would end the quoting.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A run that never ends would hang the suite: every run gets a time-out (status 124).
const std::string kTimeout = "timeout 60 ";

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tolvane-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the built binary with `args`; `assets` (if given) replaces the compiled-in folder.
    Outcome Tolvane(const std::string& args, const fs::path& assets = {}) {
        // popen hands back stdout alone, so stderr takes the way round a file. The next run in the
        // same test overwrites it, which is why its text is copied into the Outcome before
        // returning.
        const fs::path errFile = dir_ / "stderr.txt";
        std::string cmd;
        // A variable set in front of a command holds for that command and its children, so it
        // passes through timeout to the binary and leaves the test's own environment alone.
        if (!assets.empty()) cmd += "TOLVANE_ASSETS=" + Quote(assets.string()) + " ";
        cmd += kTimeout + Quote(TOLVANE_BINARY) + " " + args + " 2>" + Quote(errFile.string());
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        // pclose waits for the command to end. The error file is read after this, when it is
        // complete.
        const int w = pclose(p);
        r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    // As Tolvane, with stdout going to `out` (a descriptor this process holds) instead of a pipe
    // that is read; r.out stays empty.
    Outcome TolvaneWritingTo(int out, const std::string& args) {
        const fs::path errFile = dir_ / "stderr.txt";
        // Built before the fork, so that the child has nothing left to do but redirect and exec.
        const std::string cmd = kTimeout + Quote(TOLVANE_BINARY) + " " + args + " 2>" + Quote(errFile.string());
        Outcome r;
        const pid_t child = fork();
        if (child < 0) return r;
        if (child == 0) {
            // Replaces stdout in the child alone. The caller keeps its own descriptor and has to
            // close it after the run.
            dup2(out, 1);
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            // Reached when the exec fails. _exit skips the exit handlers and stdio buffers copied
            // from the test process, which would otherwise run or be written a second time. 127 is
            // the code a shell gives for a command it cannot find.
            _exit(127);
        }
        int w = 0;
        waitpid(child, &w, 0);
        r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    fs::path Write(const char* name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The temporary stream is destroyed at the end of the statement, so the text is flushed
        // and the file closed before a run gets its path.
        std::ofstream(p) << text;
        return p;
    }

    // Starts with a space so that it can be appended straight to other options. A different name
    // gives a run a fresh folder with no earlier progress.
    std::string DataDir(const char* name = "data") { return " --data-dir " + Quote((dir_ / name).string()); }

    // The level a run saved, read from outside as a player would.
    std::string SavedLevel(const char* name = "data") {
        // The SQL stands in double quotes for the shell, which leaves the single quotes around the
        // key for sqlite3. The result keeps the line end sqlite3 prints, so a stored 4 reads as
        // "4\n", and a missing row reads as an empty string.
        const std::string cmd = "sqlite3 " + Quote((dir_ / name / "settings.db").string()) +
                                " \"SELECT value FROM prefs WHERE key = 'TOLVANE_SAVED_LEVEL'\"";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[64];
            while (fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        return out;
    }

    fs::path dir_;
};

TEST_F(RunnerTest, HeadlessRunEndsWellAndLeavesTheSettingsFile) {
    // Nothing creates this folder beforehand, so the run has to make it as well as the file in it.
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
    // The trace is on, so a scene that had started would have left its event in stdout. The exit
    // status alone would not show how far the run got.
    EXPECT_EQ(r.out.find("\"event\":\"scene\""), std::string::npos) << "no scene went live: " << r.out;
}

TEST_F(RunnerTest, TraceShowsTheSceneAndRepeatsForTheSameSeed) {
    // Both runs use one data folder, so the second starts with the settings the first left behind.
    // The traces must match all the same.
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

TEST_F(RunnerTest, OptionsThatCannotEndAreRefused) {
    const fs::path folder = dir_ / "folder.script";
    fs::create_directory(folder);
    const fs::path big = Write("big.script", "1 press\n");
    // 16 << 20 is 16777216 bytes, so the file is a single byte over 16 MiB. Resizing extends it
    // without writing that much text.
    fs::resize_file(big, (16 << 20) + 1);
    struct Case {
        std::string args;
        const char* message;
    };
    // Besides plain nonsense, the table holds values that are valid alone and fail in combination:
    // 1e16 seconds is finite, but at 1000 frames a second it makes 1e19 frames, more than a signed
    // 64-bit count can hold. The scripts are written while the table is being built, so they exist
    // before the first run. In inf.script the first line is good, which shows that the message
    // counts lines.
    const Case cases[] = {
        {"--seconds nan", "--seconds needs"},
        {"--seconds inf", "--seconds needs"},
        {"--seconds 1e300", "--seconds needs"},
        {"--seconds 1e16 --fps 1000", "--seconds needs"},
        {"--seconds 0x10", "--seconds needs"},
        {"--seconds 1 --window 1080", "--window needs"},
        {"--seconds 1 --window 0x1920", "--window needs"},
        {"--seconds 1 --window 1080x99999", "--window needs"},
        {"--seconds 1 --safe-area 100,50,0", "--safe-area needs"},
        {"--seconds 1 --safe-area 100,50,0,-1", "--safe-area needs"},
        {"--seconds 1 --safe-area 100,nan,0,0", "--safe-area needs"},
        {"--seconds 1 --safe-area 100,50,0,0,0", "--safe-area needs"},
        {"--seconds 1 --window 1080x1920 --safe-area 600,400,0,0", "--safe-area leaves"},
        {"--seconds 1 --safe-area 0,0,200,100", "--safe-area leaves"},
        {"--frames 10 --seconds 1", "--frames and --seconds"},
        {"--seconds 1 --screenshot nan:" + Quote((dir_ / "x.png").string()), "--screenshot needs"},
        {"--seconds 1 --script " + Quote(folder.string()), "is a folder"},
        {"--seconds 1 --script " + Quote(big.string()), "larger than a script may be"},
        {"--seconds 1 --script " + Quote(Write("nan.script", "nan press\n").string()), "line 1: expected a time"},
        {"--seconds 1 --script " + Quote(Write("inf.script", "0.5 press\ninf release\n").string()),
         "line 2: expected a time"},
        {"--seconds 1 --script " + Quote(Write("hex.script", "0x1p-1 press\n").string()), "line 1: expected a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Tolvane("--headless " + c.args + DataDir(), Fixture("good"));
        // An option wrongly accepted would end with 0, or with 124 from the time-out, so neither
        // passes for a refusal. The message is checked too, because another complaint could also
        // exit with 2.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The screen's size and safe area move the UI and the view, never the game: the autoplayer taps
// the same controls wherever they are laid out.
TEST_F(RunnerTest, TheTraceIsTheSameAtEveryWindowSizeAndSafeArea) {
    // The seed fixes the random choices and --now fixes the clock, which leaves the screen as the
    // difference between the runs.
    const std::string args = "--headless --autoplay=random --levels 3 --seed 5 --trace --now \"2026-03-07 10:00:00\"";
    const Outcome base = Tolvane(args + " --window 540x960" + DataDir("base"));
    ASSERT_EQ(base.status, 0) << base.err;
    // Without this, traces that broke off early could agree and prove little.
    ASSERT_NE(base.out.find("\"event\":\"claim\""), std::string::npos) << "the run reached an end screen";
    const char* screens[] = {"--window 1080x1920", "--window 1080x2400 --safe-area 100,50,0,0", "--window 1536x2048",
                             "--window 1280x720"};
    int n = 0;
    for (const char* screen : screens) {
        SCOPED_TRACE(screen);
        // A folder for each run, run0 to run3, because saved progress from one would change where
        // the next begins.
        const std::string data = "run" + std::to_string(n++);
        const Outcome r = Tolvane(args + " " + screen + DataDir(data.c_str()));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, base.out);
    }
}

// Headless lays the UI out on the --window size, as a window of that size does: a press where
// the play button lies at 1080 x 1920 (pixels from the bottom left) presses it.
TEST_F(RunnerTest, AHeadlessRunLaysTheUiOutOnItsWindowSize) {
    // 540 is half the width of 1080. The release comes 0.05 s after the press, and the run goes on
    // to 2.5 s, which leaves time for the button's event to reach the trace.
    const fs::path script = Write("play.script", "1.8 press 540 490\n1.85 release 540 490\n");
    Outcome r =
        Tolvane("--headless --trace --seconds 2.5 --window 1080x1920 --script " + Quote(script.string()) + DataDir());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"event\":\"button\",\"name\":\"PlayButton\""), std::string::npos) << r.out;
}

TEST_F(RunnerTest, ScriptPressAndReleaseMayNameAPosition) {
    // The first pair gives a position and the second leaves it out, so one run covers both forms.
    const fs::path script = Write("at.script", "0.2 press 100 200\n0.4 release 100 200\n0.6 press\n0.8 release\n");
    Outcome r = Tolvane("--headless --seconds 1 --script " + Quote(script.string()) + DataDir(), Fixture("good"));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(RunnerTest, TraceToAFullDeviceIsReportedAndFailsTheRun) {
    // On Linux /dev/full opens normally and fails writes with "No space left on device", so the
    // fault appears while the trace is being written and not at the start.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Outcome r = TolvaneWritingTo(full, "--headless --seconds 1 --trace" + DataDir());
    close(full);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write the trace: No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db")) << "the run went on to its end";
}

// `tolvane --trace | head`: once the reader is gone the trace stops and the run plays to its end.
TEST_F(RunnerTest, TraceToAClosedPipeStopsQuietlyAndTheRunEndsWell) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Closed before the fork. A child that inherited the reading end would itself count as a
    // reader, and the pipe would not be broken.
    close(ends[0]);
    const std::string args = "--headless --autoplay=center --levels 3 --seed 3 --trace";
    Outcome r = TolvaneWritingTo(ends[1], args + DataDir());
    close(ends[1]);
    EXPECT_EQ(r.status, 0) << "killed by a signal reads as -1; " << r.err;
    EXPECT_EQ(r.err, "");
    // The same run read to its end saves the same progress.
    ASSERT_EQ(Tolvane(args + DataDir("read")).status, 0);
    EXPECT_EQ(SavedLevel(), SavedLevel("read"));
    // Two runs that saved nothing would compare equal above, so the value must also be there.
    EXPECT_NE(SavedLevel(), "") << "the run saved its progress";
}

}  // namespace
