// Mip levels built on the CPU: each texel the mean of its 2 x 2 block, rounded the way the GL
// ES drivers' own mipmaps round (a window test compares whole levels with the driver's).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gles3/Mipmap.h"

using namespace platform;

namespace {

TEST(Mipmap, ABlockOfFourBecomesTheMeanOfItsRowsRoundedHalfUp) {
    const struct {
        const char* what;
        std::array<uint8_t, 4> block;  // top left, top right, bottom left, bottom right
        uint8_t want;
    } cases[] = {
        {"all alike", {77, 77, 77, 77}, 77},
        {"half and half by rows", {255, 255, 0, 0}, 128},
        {"half and half by columns", {255, 0, 255, 0}, 128},
        {"one of four: rounded up twice", {0, 255, 0, 0}, 64},
        {"three of four", {255, 255, 255, 0}, 192},
        {"rows first (columns first give 2, the plain mean 1 either way)", {0, 0, 1, 3}, 1},
        {"odd sums", {1, 2, 3, 4}, 3},
    };
    for (const auto& c : cases)
        for (size_t channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE(std::string(c.what) + ", channel " + std::to_string(channel));
            std::vector<uint8_t> src(2 * 2 * 4, 0);
            for (size_t i = 0; i < 4; ++i) src[i * 4 + channel] = c.block[i];
            std::array<uint8_t, 4> dst{9, 9, 9, 9};
            HalveRgba(src.data(), 2, 2, dst.data());
            for (size_t k = 0; k < 4; ++k) EXPECT_EQ(dst[k], k == channel ? c.want : 0) << "channel " << k;
        }
}

TEST(Mipmap, EachTexelComesFromItsOwnBlockAndAOneTexelSideIsKept) {
    // 4 x 2, one value a texel in the red channel: left block 0 0 / 0 0, right block 8 8 / 8 0.
    const uint8_t wide[4 * 2] = {0, 0, 8, 8, 0, 0, 8, 0};
    std::vector<uint8_t> src(4 * 2 * 4, 0);
    for (size_t i = 0; i < 8; ++i) src[i * 4] = wide[i];
    std::vector<uint8_t> dst(2 * 1 * 4, 99);
    HalveRgba(src.data(), 4, 2, dst.data());
    EXPECT_EQ(dst[0], 0) << "left block";
    EXPECT_EQ(dst[4], 6) << "right block: mean(8, mean(8, 0))";

    // 1 x 4: a column halves along its length only.
    const uint8_t column[4] = {10, 20, 200, 100};
    std::vector<uint8_t> tall(1 * 4 * 4, 0);
    for (size_t i = 0; i < 4; ++i) tall[i * 4 + 2] = column[i];
    std::vector<uint8_t> half(1 * 2 * 4, 99);
    HalveRgba(tall.data(), 1, 4, half.data());
    EXPECT_EQ(half[2], 15);
    EXPECT_EQ(half[6], 150);
}

}  // namespace
