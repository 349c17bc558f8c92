// The limiter at the end of the mix, on plain sample buffers: stacked sounds never pass the
// ceiling, a mix under it passes untouched (one sound alone is never pumped), and after a loud
// stack the gain comes back smoothly.
#include "platform/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using platform::PeakLimiter;

namespace {

constexpr int kRate = 44100;
constexpr float kCeiling = 0.885f;

// `seconds` of stereo: the sum of `voices` sines of amplitude `amp`, each a little apart in pitch.
std::vector<float> Stack(int voices, float amp, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        double v = 0;
        for (int k = 0; k < voices; ++k) v += amp * std::sin(2 * M_PI * (440.0 + 37.0 * k) * f / kRate + k);
        out[f * 2] = out[f * 2 + 1] = static_cast<float>(v);
    }
    return out;
}

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(PeakLimiter, StacksOfSoundsStayAtOrUnderTheCeiling) {
    struct Case {
        int voices;
        float amp, gain;
    };
    // Up to sixteen sounds at -6 dBFS, as the mixer hands them over with its headroom.
    const Case cases[] = {{2, 0.5f, 1}, {4, 0.5f, 1}, {16, 0.5f, 1}, {8, 0.5f / 16, 16}, {3, 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voices << " voices at " << c.amp << " times " << c.gain);
        PeakLimiter limiter(kCeiling, 0.12f, kRate);
        std::vector<float> s = Stack(c.voices, c.amp, 0.5);
        const float before = Peak(s) * c.gain;
        ASSERT_GT(before, kCeiling);  // the stack would clip without it
        // In blocks the size the mixer uses.
        for (size_t at = 0; at < s.size(); at += 2048)
            limiter.Process(s.data() + at, static_cast<int>(std::min<size_t>(2048, s.size() - at) / 2), 2, c.gain);
        EXPECT_LE(Peak(s), kCeiling);
        EXPECT_GT(Peak(s), kCeiling * 0.9f);  // pressed down to the ceiling, not far under it
        EXPECT_LT(limiter.deepestReduction(), 1.f);
    }
}

TEST(PeakLimiter, AMixUnderTheCeilingPassesUntouched) {
    PeakLimiter limiter(kCeiling, 0.12f, kRate);
    const std::vector<float> one = Stack(1, 0.5f / 16, 1.0);  // the loudest one-shot alone, with the headroom
    std::vector<float> s = one;
    limiter.Process(s.data(), static_cast<int>(s.size() / 2), 2, 16);
    for (size_t i = 0; i < s.size(); ++i) ASSERT_FLOAT_EQ(s[i], one[i] * 16) << i;
    EXPECT_FLOAT_EQ(limiter.deepestReduction(), 1.f);
}

TEST(PeakLimiter, TheGainComesBackSmoothlyAfterALoudStack) {
    PeakLimiter limiter(kCeiling, 0.12f, kRate);
    std::vector<float> loud = Stack(6, 0.5f, 0.3);
    limiter.Process(loud.data(), static_cast<int>(loud.size() / 2), 2, 1);
    const float pressed = limiter.reduction();
    ASSERT_LT(pressed, 0.5f);
    // Then a quiet sound: the reduction eases off frame by frame, never jumping, and is gone
    // within a few release times.
    std::vector<float> quiet = Stack(1, 0.1f, 1.0);
    float last = pressed;
    const float step = 1.f - std::exp(-1.f / (0.12f * kRate));
    for (size_t f = 0; f < quiet.size() / 2; ++f) {
        limiter.Process(quiet.data() + f * 2, 1, 2, 1);
        const float r = limiter.reduction();
        ASSERT_GE(r, last) << f;
        ASSERT_LE(r - last, step * (1 - last) + 1e-6f) << f;
        last = r;
    }
    EXPECT_GT(limiter.reduction(), 0.999f);
}

}  // namespace
