// The same screens drawn at 540 x 960 and at 1080 x 1920 (the canvas's own size), the larger
// scaled down to the smaller: they must look the same wherever the UI draws, so every text and
// every control is there at both sizes, and the result line keeps its colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowTestKit.h"
#include "platform/device/PngFile.h"

using namespace windowtest;
namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class UiPixelMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane-pixels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The command of one fixed-step run drawn off-screen at `size`, its picture at `seconds`.
    std::string ShotCommand(const std::string& name, const std::string& size, const std::string& args,
                            double seconds) const {
        return "TOLVANE_SMOOTH_EDGES=0 timeout 120 " + Quote(TOLVANE_BINARY) +
               " --headless --seed 3 --now '2026-03-07 10:00:00' --window " + size + " --data-dir " +
               Quote((dir_ / (name + size)).string()) + " " + args + " --seconds " + std::to_string(seconds + 0.1) +
               " --screenshot " + std::to_string(seconds) + ":" + Quote(Png(name, size).string()) + " 2>/dev/null";
    }
    fs::path Png(const std::string& name, const std::string& size) const { return dir_ / (name + size + ".png"); }
    static Picture Read(const fs::path& png) {
        Picture p;
        std::string error;
        if (!platform::PngFile::Read(png.string(), p.width, p.height, p.rgb, error)) p = {};
        return p;
    }
    fs::path Script(const char* name, const char* text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir_;
};

// Each 2 x 2 block of the large picture averaged.
Picture Halved(const Picture& big) {
    Picture p;
    p.width = big.width / 2;
    p.height = big.height / 2;
    p.rgb.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb a = big.at(2 * x, 2 * y), b = big.at(2 * x + 1, 2 * y), c = big.at(2 * x, 2 * y + 1),
                      d = big.at(2 * x + 1, 2 * y + 1);
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
            p.rgb[i] = static_cast<uint8_t>((a.r + b.r + c.r + d.r + 2) / 4);
            p.rgb[i + 1] = static_cast<uint8_t>((a.g + b.g + c.g + d.g + 2) / 4);
            p.rgb[i + 2] = static_cast<uint8_t>((a.b + b.b + c.b + d.b + 2) / 4);
        }
    return p;
}

// The blocks of 24 x 24 pixels whose mean colours differ by more than `tolerance` (summed over
// the channels), as "x,y" of their top left corners.
std::vector<std::string> DifferentBlocks(const Picture& a, const Picture& b, int tolerance) {
    std::vector<std::string> out;
    constexpr int kBlock = 24;
    for (int y0 = 0; y0 + kBlock <= a.height; y0 += kBlock)
        for (int x0 = 0; x0 + kBlock <= a.width; x0 += kBlock) {
            long sa[3] = {}, sb[3] = {};
            for (int y = y0; y < y0 + kBlock; ++y)
                for (int x = x0; x < x0 + kBlock; ++x) {
                    const Rgb p = a.at(x, y), q = b.at(x, y);
                    sa[0] += p.r, sa[1] += p.g, sa[2] += p.b;
                    sb[0] += q.r, sb[1] += q.g, sb[2] += q.b;
                }
            long diff = 0;
            for (int k = 0; k < 3; ++k) diff += std::labs(sa[k] - sb[k]);
            if (diff > static_cast<long>(tolerance) * kBlock * kBlock)
                out.push_back(std::to_string(x0) + "," + std::to_string(y0));
        }
    return out;
}

int Count(const Picture& p, Rgb colour, int within) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += Distance(p.at(x, y), colour) <= within;
    return n;
}

TEST_F(UiPixelMatchTest, EndScreenReviveOfferAndSkinScreenLookTheSameAt540And1080) {
    TOLVANE_SKIP_WITHOUT_DISPLAY();
    // A first road far too short: the car falls; with a video ready the offer counts down, without
    // one the level is over and its end screen comes a second later.
    const std::string fall =
        "--scene Ingame --script " + Quote(Script("fall.script", "2.0 press\n2.05 release\n").string());
    const struct {
        const char* name;
        std::string args;
        double seconds;
        Rgb colour;  // the result line's, when the screen has one
        bool hasColour;
    } screens[] = {
        {"end", fall + " --ads 'admob=fill:0;placement=fill:0'", 6.5, {255, 0, 0}, true},
        {"revive", fall + " --ads 'admob=fill:always,latency:0'", 6.0, {}, false},
        {"skin", "--scene Skin", 2.5, {}, false},
    };
    // All the runs at once: each is a process of its own.
    std::string all;
    for (const auto& s : screens)
        for (const char* size : {"540x960", "1080x1920"})
            all += "(" + ShotCommand(s.name, size, s.args, s.seconds) + ") & ";
    ASSERT_EQ(std::system((all + "wait").c_str()), 0);
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        const Picture small = Read(Png(s.name, "540x960"));
        const Picture big = Read(Png(s.name, "1080x1920"));
        ASSERT_EQ(small.width, 540);
        ASSERT_EQ(big.width, 1080);
        const Picture halved = Halved(big);
        const std::vector<std::string> blocks = DifferentBlocks(small, halved, 40);
        std::string where;
        for (size_t i = 0; i < blocks.size() && i < 12; ++i) where += " " + blocks[i];
        EXPECT_TRUE(blocks.empty()) << blocks.size() << " blocks of 24 x 24 differ, at" << where;
        if (s.hasColour) {
            const int a = Count(small, s.colour, 60), b = Count(halved, s.colour, 60);
            EXPECT_GT(a, 200) << "the result line in its colour";
            EXPECT_NEAR(b, a, a * 0.25) << "the result line in its colour at both sizes";
        }
    }
}

}  // namespace
