/*
 * Checks the random generator by drawing many values from fixed seeds and testing bounds,
 * coverage, spread and repeatability. Each test calls InitState before it draws, so its numbers do
 * not depend on the tests run before it. Integer ranges leave out the maximum, while float ranges
 * may reach both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"
#include "platform/engine/Engine.h"

using platform::Random;

namespace {

class RandomTest : public ::testing::Test {
protected:
    platform::Engine engine_;  // holds the generator's state
};

TEST_F(RandomTest, IntRangeExcludesMaxAndCoversTheSpan) {
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 10}, Case{-5, 5}, Case{3, 4}, Case{-100, -97}, Case{INT_MIN, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        Random::InitState(1);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which does not fit an int.
        const long long span = static_cast<long long>(c.max) - c.min;
        if (span <= 20) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value turns up";
        } else {
            // With about 4.29 billion values to draw from, 5000 draws should hardly ever repeat,
            // so more than 4900 must differ.
            EXPECT_GT(seen.size(), 4900u);
        }
    }
}

TEST_F(RandomTest, EmptyIntRangeGivesMin) {
    Random::InitState(3);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(7, 7), 7);
        EXPECT_EQ(Random::Range(-2, -2), -2);
        // With the bounds reversed the first argument still comes back, not the smaller one.
        EXPECT_EQ(Random::Range(5, 2), 5);
    }
}

TEST_F(RandomTest, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    for (Case c : {Case{0, 1}, Case{-2, 3}, Case{5, 5}, Case{100, 100.5f}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        Random::InitState(9);
        // Each starts at the opposite end, so any draw within the range can move it.
        float lo = c.max, hi = c.min;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LE(lo - c.min, (c.max - c.min) * 0.01f);
        // One percent of the width is allowed: from -2 to 3 the highest draw must reach 2.95. For
        // 5 to 5 the allowance is zero, and so is the gap.
        EXPECT_LE(c.max - hi, (c.max - c.min) * 0.01f);
    }
    Random::InitState(2);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) sum += Random::value();
    // The mean of 20000 even draws strays by about 0.002, so 0.01 leaves roughly five times that.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST_F(RandomTest, SameSeedSameSequence) {
    auto draw = [](unsigned long long seed) {
        Random::InitState(seed);
        std::vector<double> out;
        // Alternates the integer and float overloads, so a seed must fix the sequence across both.
        for (int i = 0; i < 200; ++i) out.push_back(i % 2 ? Random::Range(0, 1000) : Random::Range(-1.f, 1.f));
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_EQ(draw(0), draw(0));
    EXPECT_NE(draw(42), draw(43));
    EXPECT_NE(draw(0), draw(1));
}

}  // namespace
