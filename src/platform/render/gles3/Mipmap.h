#pragma once
#include <cstdint>

namespace platform {

// Halves an RGBA8 image of `width` x `height` texels (each a power of two) into `dst`, which
// holds max(width / 2, 1) x max(height / 2, 1): every texel the mean of its 2 x 2 block, the two
// of each row first, each mean of two rounded half up. That is how the GL ES drivers' linear
// blit rounds a level made with glGenerateMipmap (the software rasteriser exactly), so levels
// built here on the CPU look like the driver's own.
void HalveRgba(const uint8_t* src, int width, int height, uint8_t* dst);

}  // namespace platform
