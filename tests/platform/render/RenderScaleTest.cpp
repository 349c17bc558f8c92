// The scene's scale in a window: its cap by the screen's size, and the choice between the cap
// and the full size by how long frames take at each.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/RenderScale.h"

using namespace platform;

namespace {

TEST(RenderScale, CapKeepsTheSceneWithinItsPixels) {
    struct Case {
        int width, height;
        bool full;
    };
    for (const Case& c : {Case{540, 960, true}, Case{720, 1280, true}, Case{1000, 1000, true}, Case{1080, 1920, false},
                          Case{1080, 2400, false}, Case{1440, 3200, false}}) {
        const float s = RenderScale::Cap(c.width, c.height);
        const auto w = static_cast<long long>(static_cast<float>(c.width) * s);
        const auto h = static_cast<long long>(static_cast<float>(c.height) * s);
        EXPECT_EQ(s == 1.f, c.full) << c.width << "x" << c.height;
        EXPECT_LE(w * h, RenderScale::kMaxPixels) << c.width << "x" << c.height;
        if (!c.full) {
            EXPECT_GT(w * h, RenderScale::kMaxPixels * 99 / 100) << "as large as fits: " << c.width << "x" << c.height;
        }
    }
}

// Frames until the first choice is made: a settling pause and a run at each of the two scales.
constexpr int kProbe = 2 * (RenderScale::kSettle + RenderScale::kRun);

// Feeds `frames` frames that take `scaledMs` at a scale below 1 and `fullMs` at full size.
// Counts in `scaledFrames`, where given, the frames drawn at a scale below 1.
float Play(RenderScale& r, int width, int height, int frames, double scaledMs, double fullMs,
           int* scaledFrames = nullptr) {
    float s = r.scale();
    for (int i = 0; i < frames; ++i) {
        if (scaledFrames && s < 1.f) ++*scaledFrames;
        s = r.Frame(width, height, s < 1.f ? scaledMs : fullMs);
    }
    return s;
}

TEST(RenderScale, KeepsTheFasterOfTheCapAndTheFullSize) {
    const float cap = RenderScale::Cap(1080, 1920);
    struct Case {
        const char* what;
        double scaledMs, fullMs;
        float kept;
    };
    for (const Case& c : {Case{"fill-bound: the smaller scene is faster", 5, 9, cap},
                          Case{"the scaled copy costs more than it saves", 12, 9, 1.f},
                          Case{"no clear gain: the sharper picture", 8.8, 9, 1.f}}) {
        RenderScale r;
        EXPECT_FLOAT_EQ(r.Frame(1080, 1920, 0), 1.f) << c.what << ": a new size starts whole";
        int scaled = 0;
        EXPECT_FLOAT_EQ(Play(r, 1080, 1920, kProbe, c.scaledMs, c.fullMs, &scaled), c.kept) << c.what;
        EXPECT_GE(scaled, RenderScale::kSettle + RenderScale::kCheck) << c.what << ": the cap is tried";
        EXPECT_FLOAT_EQ(Play(r, 1080, 1920, RenderScale::kKeep - 1, c.scaledMs, c.fullMs), c.kept)
            << c.what << ": the choice holds";
    }
}

// Where the cap does not pay, trying it again now and then costs well under one frame in a
// hundred, or the slowest frames would be the trials.
TEST(RenderScale, ACapThatDoesNotPayIsTriedBrieflyAndMoreRarely) {
    RenderScale r;
    r.Frame(1080, 1920, 0);
    int scaled = 0;
    constexpr int kFrames = 60 * 60 * 10;  // ten minutes
    EXPECT_FLOAT_EQ(Play(r, 1080, 1920, kFrames, 25, 13, &scaled), 1.f);
    const int trial = RenderScale::kSettle + RenderScale::kCheck;
    EXPECT_LT(scaled * 200, kFrames) << scaled << " frames at the cap";
    // At the start, then 1200, 2400, 4800 and 9600 frames apart, then every 19200.
    EXPECT_LE(scaled, 6 * trial);
    EXPECT_GE(scaled, 4 * trial) << "it keeps measuring";
}

TEST(RenderScale, MeasuresAgainLaterAndOnANewSize) {
    const float cap = RenderScale::Cap(1080, 1920);
    RenderScale r;
    r.Frame(1080, 1920, 0);
    ASSERT_FLOAT_EQ(Play(r, 1080, 1920, kProbe, 12, 9), 1.f);
    // Later the full size has become the slower one (a heavier screen): the next measuring sees it.
    EXPECT_FLOAT_EQ(Play(r, 1080, 1920, RenderScale::kKeep + kProbe, 5, 9), cap);
    // And back: measured at the cap first, then whole, which is faster again.
    EXPECT_FLOAT_EQ(Play(r, 1080, 1920, RenderScale::kKeep + kProbe, 12, 9), 1.f);
    // A single long frame among a run (a scene loading) does not decide it.
    RenderScale spiky;
    spiky.Frame(1080, 1920, 0);
    float s = 1;
    for (int i = 0; i < kProbe; ++i) s = spiky.Frame(1080, 1920, i == RenderScale::kSettle + 3 ? 500 : (s < 1 ? 5 : 9));
    EXPECT_FLOAT_EQ(s, cap);
    // A screen small enough is always drawn whole, whatever the times.
    EXPECT_FLOAT_EQ(r.Frame(540, 960, 1), 1.f);
    EXPECT_FLOAT_EQ(Play(r, 540, 960, kProbe + RenderScale::kKeepMost + kProbe, 1, 50), 1.f);
    // Back to the large size: measured afresh, whole first and then the cap.
    EXPECT_FLOAT_EQ(r.Frame(1080, 1920, 0), 1.f);
    EXPECT_FLOAT_EQ(Play(r, 1080, 1920, kProbe, 5, 9), cap);
}

}  // namespace
