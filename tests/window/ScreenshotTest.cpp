// The game program itself, as a player or a tool starts it: screenshots from a window under
// Xvfb and from a headless run drawing off-screen, checked pixel by pixel, and the refusal
// to open a window where there is no display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "WindowTestKit.h"
#include "platform/device/PngFile.h"

using namespace windowtest;
namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Single quotes keep the shell behind std::system from splitting or expanding s. The text must
// hold no single quote of its own, since that would end the quoting early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A file that cannot be opened leaves the stream empty, and parsing it throws, so a missing asset
// ends the calling test with an error instead of passing as an empty document.
Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

// Skips the first character and reads up to six hex digits, so "#8fd3e8" gives 143, 211, 232.
// Digits after the sixth, such as an alpha, are ignored; text with no hex digit after the first
// character throws.
Rgb Hex(const std::string& s) {
    const unsigned long v = std::stoul(s.substr(1, 6), nullptr, 16);
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff)};
}

// The first level's background colour, from the first "listLevelConfig" in the scene.
bool FirstLevelBackground(const Json& j, Rgb& out) {
    // Searches depth first and stops at the first match; out keeps its old value when the result
    // is false. Json keeps the keys of an object sorted, so "first" means first by key name within
    // an object, not first in the file.
    if (j.is_object()) {
        if (auto it = j.find("listLevelConfig"); it != j.end() && it->is_array() && !it->empty()) {
            // Level 1 must lie in the range from minLevel up to but not including maxLevel: 1 to 5
            // matches, 0 to 1 does not. A missing maxLevel counts as 0 and so cannot match. When
            // no entry fits, the search goes on into the children below.
            for (const Json& config : *it)
                if (config.value("minLevel", 0) <= 1 && 1 < config.value("maxLevel", 0)) {
                    out = Hex(config.at("backgroundColor").get<std::string>());
                    return true;
                }
        }
        for (const auto& [key, value] : j.items())
            if (FirstLevelBackground(value, out)) return true;
    } else if (j.is_array()) {
        for (const Json& value : j)
            if (FirstLevelBackground(value, out)) return true;
    }
    return false;
}

// Every colour of the meshes whose name starts with `prefix`.
std::vector<Rgb> MeshColours(const fs::path& assets, const std::string& prefix) {
    // Parses each entry of the meshes folder, so a file there that is not JSON throws. Colours may
    // repeat and come in directory order; neither matters to the caller, which asks whether a
    // pixel fits one of them.
    std::vector<Rgb> colours;
    for (const auto& e : fs::directory_iterator(assets / "meshes")) {
        const Json doc = ReadJson(e.path());
        for (const auto& [name, mesh] : doc.at("meshes").items())
            if (name.rfind(prefix, 0) == 0)
                for (const Json& part : mesh.at("parts"))
                    if (part.contains("color")) colours.push_back(Hex(part["color"].get<std::string>()));
    }
    return colours;
}

// A level to look at: its assets and what its first frames must show.
struct Level {
    const char* label;
    fs::path assets;
    // Compared with the picture directly, within a small distance, whereas the pillar colours are
    // matched through LitVersionOf because shading changes them.
    Rgb sky;
    std::vector<Rgb> pillarColours;
};

// The fixture level comes first, and the headless test relies on that when it takes front(). The
// game's own level joins when its scene file exists and names a background for level 1, so the
// tests also run without the game's assets.
std::vector<Level> Levels() {
    std::vector<Level> levels;
    const fs::path fixture = fs::path(__FILE__).parent_path() / "fixtures" / "assets";
    // The fixture's sky is its background material's tint (make_fixture.py).
    levels.push_back({"fixture level", fixture, Hex("#8fd3e8"), MeshColours(fixture, "FixturePillar")});
    const fs::path game = TOLVANE_ASSETS_DIR;
    if (fs::exists(game / "scenes" / "Ingame.json")) {
        // The sky stays empty here until the search on the next line fills it; the level is added
        // to the list only if that succeeds.
        Level real{"the game's Ingame scene", game, {}, MeshColours(game, "Pillar")};
        if (FirstLevelBackground(ReadJson(game / "scenes" / "Ingame.json"), real.sky)) levels.push_back(real);
    }
    return levels;
}

struct RunResult {
    // The exit code, or -1 when the shell could not be started or did not exit normally. Starting
    // at -1 keeps an unfilled result from looking like success.
    int status = -1;
    std::string err;
};

// Each test starts the real program as a child process through Tolvane() and judges it from
// outside: by exit code, error output and the files it leaves in dir_.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's folders.
        dir_ = fs::temp_directory_path() / ("tolvane-shot-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run may still be there, and
        // an old picture in it could pass for a new one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program and waits for it to end. env goes to the env command as it stands, ahead of
    // the TOLVANE_ASSETS assignment, because env takes its "-u NAME" options before any
    // assignment. args is not quoted here, so callers quote the paths in it. An empty assets path
    // means the fixture.
    RunResult Tolvane(const std::string& env, const std::string& args, const fs::path& assets = {}) {
        const fs::path errFile = dir_ / "stderr.txt";
        const fs::path root = assets.empty() ? fs::path(fixtureAssets_) : assets;
        // The data folder lies inside dir_, so settings written by the run stay out of the user's
        // own and go away in TearDown. Error output goes to a file that each call overwrites.
        const std::string cmd = "env " + env + " TOLVANE_ASSETS=" + Quote(root.string()) + " " + Quote(TOLVANE_BINARY) +
                                " --data-dir " + Quote((dir_ / "data").string()) + " " + args + " >/dev/null 2>" +
                                Quote(errFile.string());
        RunResult r;
        const int rc = std::system(cmd.c_str());
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    fs::path dir_;
    std::string fixtureAssets_ = (fs::path(__FILE__).parent_path() / "fixtures" / "assets").string();
};

// What a frame of the level must show: the level's sky at the top, pillars below, and the
// course (not sky) across the middle.
void ExpectLooksLikeTheLevel(const Picture& p, const Level& level) {
    const Rgb sky = level.sky;
    // A failed ASSERT leaves this function but not the test that called it. The size comes first
    // because the row numbers below depend on it.
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    const double skyAtTop = p.Share(0, 1, [&](Rgb q) { return Distance(q, sky) <= 3; });
    EXPECT_GT(skyAtTop, 0.4) << "the background colour across the top row";
    // Matches a pixel if it could be any one of the pillar colours under the level's light; a
    // share of 5 percent is enough, as the course and other things fill the rest.
    const double pillars = p.Share(p.height / 2, p.height, [&](Rgb q) {
        for (const Rgb& c : level.pillarColours)
            if (LitVersionOf(q, c)) return true;
        return false;
    });
    EXPECT_GT(pillars, 0.05) << "pillar colours in the lower half";
    // In a picture 960 high this band is rows 384 to 576. It catches a frame that has a sky and
    // pillars but no course.
    const double drawn = p.Share(p.height * 2 / 5, p.height * 3 / 5, [&](Rgb q) { return !SkyLike(q, sky); });
    EXPECT_GT(drawn, 0.15) << "something other than background in the middle";
}

TEST_F(ScreenshotTest, WindowedRunWithAutoplayWritesAPictureOfTheLevel) {
    TOLVANE_SKIP_WITHOUT_DISPLAY();
    for (const Level& level : Levels()) {
        SCOPED_TRACE(level.label);
        ASSERT_FALSE(level.pillarColours.empty());
        const fs::path shot = dir_ / "shot.png";
        // Both levels write to the same path, so the picture of the previous one must go first or
        // it could stand in for one that was not written.
        fs::remove(shot);
        // The picture is due at 2 seconds of a 2.5 second run, which leaves time to write it
        // before the program ends. The dummy audio driver means no sound hardware is needed.
        const RunResult r =
            Tolvane("SDL_AUDIODRIVER=dummy",
                    "--scene Ingame --autoplay --seconds 2.5 --screenshot 2:" + Quote(shot.string()), level.assets);
        ASSERT_EQ(r.status, 0) << r.err;
        Picture p;
        std::string error;
        ASSERT_TRUE(platform::PngFile::Read(shot.string(), p.width, p.height, p.rgb, error)) << error;
        ExpectLooksLikeTheLevel(p, level);
        EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db")) << "the settings store is saved on the way out";
    }
}

// Off-screen through EGL: no X server at all.
TEST_F(ScreenshotTest, HeadlessRunDrawsOffscreenWhenAskedForAPicture) {
    const fs::path shot = dir_ / "shot.png";
    // Taking both variables out of the environment hides any display the test machine has, so the
    // picture has to come from off-screen drawing.
    const RunResult r = Tolvane("-u DISPLAY -u WAYLAND_DISPLAY",
                                "--headless --autoplay --seconds 1 --screenshot 0.5:" + Quote(shot.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p;
    std::string error;
    ASSERT_TRUE(platform::PngFile::Read(shot.string(), p.width, p.height, p.rgb, error)) << error;
    // No assets path was passed to the run, so it used the fixture, which is the first entry of
    // Levels().
    ExpectLooksLikeTheLevel(p, Levels().front());
}

TEST_F(ScreenshotTest, APictureDueAfterTheRunEndsIsReportedNotWritten) {
    const fs::path shot = dir_ / "late.png";
    // The picture is due at 3 seconds but the run ends at 0.5. That is a message on the error
    // output, not a failure: the exit code stays 0.
    const RunResult r =
        Tolvane("-u DISPLAY -u WAYLAND_DISPLAY", "--headless --seconds 0.5 --screenshot 3:" + Quote(shot.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(r.err.find("not taken"), std::string::npos) << r.err;
}

TEST_F(ScreenshotTest, APictureThatCannotBeWrittenFailsTheRun) {
    // /dev/full can be opened, but each write to it fails with "no space left", so this reaches
    // the write error and not the one for a bad path.
    const RunResult r =
        Tolvane("-u DISPLAY -u WAYLAND_DISPLAY", "--headless --autoplay --seconds 1 --screenshot 0.5:/dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("screenshot /dev/full: cannot write /dev/full: No space left on device"), std::string::npos)
        << r.err;
}

TEST_F(ScreenshotTest, NoDisplayMeansExitTwoWithAMessage) {
    // SDL_VIDEODRIVER goes too, since a driver preset there, such as dummy, could open a window
    // without a display. Exit code 2 keeps this case apart from the 1 of a failed screenshot.
    const RunResult r = Tolvane("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--seconds 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

}  // namespace
