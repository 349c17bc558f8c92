// The game program itself, as a player or a tool starts it: screenshots from a window under
// Xvfb and from a headless run drawing off-screen, checked pixel by pixel, and the refusal
// to open a window where there is no display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowTestKit.h"
#include "platform/device/stb/PngFile.h"

using namespace windowtest;
namespace fs = std::filesystem;

namespace {

// The fixture level's colours (tests/window/fixtures/make_fixture.py).
const Rgb kFixtureSky{0x8f, 0xd3, 0xe8};
const Rgb kGrassTop{0x6c, 0xc0, 0x4a};
const Rgb kGrassSide{0x8a, 0x5a, 0x3a};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct RunResult {
    int status = -1;
    std::string err;
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tolvane-shot-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    RunResult Tolvane(const std::string& env, const std::string& args) {
        const fs::path errFile = dir_ / "stderr.txt";
        const std::string cmd = "env " + env + " TOLVANE_ASSETS=" + Quote(fixtureAssets_) + " " + Quote(TOLVANE_BINARY) +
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
void ExpectLooksLikeTheLevel(const Picture& p, Rgb sky) {
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    const double skyAtTop = p.Share(0, 1, [&](Rgb q) { return Distance(q, sky) <= 3; });
    EXPECT_GT(skyAtTop, 0.4) << "the background colour across the top row";
    const double pillars = p.Share(p.height / 2, p.height, [](Rgb q) {
        return LitVersionOf(q, kGrassTop) || LitVersionOf(q, kGrassSide);
    });
    EXPECT_GT(pillars, 0.05) << "pillar colours in the lower half";
    const double drawn = p.Share(p.height * 2 / 5, p.height * 3 / 5, [&](Rgb q) { return !SkyLike(q, sky); });
    EXPECT_GT(drawn, 0.15) << "something other than background in the middle";
}

TEST_F(ScreenshotTest, WindowedRunWithAutoplayWritesAPictureOfTheLevel) {
    TOLVANE_SKIP_WITHOUT_DISPLAY();
    const fs::path shot = dir_ / "shot.png";
    const RunResult r = Tolvane("SDL_AUDIODRIVER=dummy", "--autoplay --seconds 2.5 --screenshot 2:" + Quote(shot.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p;
    std::string error;
    ASSERT_TRUE(platform::PngFile::Read(shot.string(), p.width, p.height, p.rgb, error)) << error;
    ExpectLooksLikeTheLevel(p, kFixtureSky);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db")) << "the settings store is saved on the way out";
}

// Off-screen through EGL: no X server at all.
TEST_F(ScreenshotTest, HeadlessRunDrawsOffscreenWhenAskedForAPicture) {
    const fs::path shot = dir_ / "shot.png";
    const RunResult r = Tolvane("-u DISPLAY -u WAYLAND_DISPLAY",
                          "--headless --autoplay --seconds 1 --screenshot 0.5:" + Quote(shot.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p;
    std::string error;
    ASSERT_TRUE(platform::PngFile::Read(shot.string(), p.width, p.height, p.rgb, error)) << error;
    ExpectLooksLikeTheLevel(p, kFixtureSky);
}

TEST_F(ScreenshotTest, APictureDueAfterTheRunEndsIsReportedNotWritten) {
    const fs::path shot = dir_ / "late.png";
    const RunResult r = Tolvane("-u DISPLAY -u WAYLAND_DISPLAY", "--headless --seconds 0.5 --screenshot 3:" + Quote(shot.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(r.err.find("not taken"), std::string::npos) << r.err;
}

TEST_F(ScreenshotTest, NoDisplayMeansExitTwoWithAMessage) {
    const RunResult r = Tolvane("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--seconds 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

}  // namespace
