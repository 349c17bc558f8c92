/*
 * Builds one mipmap level from the next larger one, giving alpha the same treatment as the
 * colours.
 */
#include "platform/render/gles3/Mipmap.h"

#include <algorithm>
#include <cstddef>

namespace platform {

void HalveRgba(const uint8_t* src, int width, int height, uint8_t* dst) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    // Rounding at both steps shows in the result: a block of 0, 1 over 0, 0 gives mean(1, 0) = 1,
    // where one rounded mean of all four (0.25) would give 0.
    const auto mean = [](unsigned a, unsigned b) { return (a + b + 1) >> 1; };
    for (int y = 0; y < h; ++y) {
        const uint8_t* top = src + static_cast<size_t>(std::min(2 * y, height - 1)) * width * 4;
        const uint8_t* bottom = src + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * width * 4;
        uint8_t* out = dst + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            // At width 1 the clamp makes l and r the same column, so each texel is averaged with
            // itself and only the rows mix.
            const size_t l = static_cast<size_t>(std::min(2 * x, width - 1)) * 4;
            const size_t r = static_cast<size_t>(std::min(2 * x + 1, width - 1)) * 4;
            for (size_t c = 0; c < 4; ++c)
                out[static_cast<size_t>(x) * 4 + c] =
                    static_cast<uint8_t>(mean(mean(top[l + c], top[r + c]), mean(bottom[l + c], bottom[r + c])));
        }
    }
}

}  // namespace platform
