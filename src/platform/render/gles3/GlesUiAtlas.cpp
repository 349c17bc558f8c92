/*
 * Fills the fixed parts of the UI's texture array: a white block, and the first sprite atlas when
 * it fits a layer. ReadAtlas does the decoding, premultiplying and halving on the CPU, so it can
 * run on another thread; UploadSharedAtlas then only hands the finished levels to GL. Both uploads
 * write into the array bound at the time, whose storage must already exist.
 */
#include "platform/render/gles3/GlesUiAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/device/PngFile.h"
#include "platform/render/gles3/Mipmap.h"

namespace platform::gles {

void UploadWhite(std::vector<uint8_t>& pixels) {
    constexpr size_t n = kWhiteCorner;
    // Two buffers of one corner each: a level is halved from one into the other, then they swap.
    pixels.assign(n * n * 4 * 2, 0);
    uint8_t* level = pixels.data();
    uint8_t* next = level + n * n * 4;
    for (size_t y = 0; y < kWhite; ++y) std::fill_n(level + (y * n + n - kWhite) * 4, kWhite * 4, uint8_t{255});
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int k = 0, size = kWhiteCorner; size >= 1; ++k, size /= 2) {
        // Keeps the corner at the right edge of each level: x is 960 at level 0, 480 at level 1,
        // 15 at level 6.
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, k, (kLayer >> k) - size, 0, kWhiteLayer, size, size, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, level);
        if (size == 1) break;
        HalveRgba(level, size, size, next);
        std::swap(level, next);
    }
}

AtlasPixels ReadAtlas(const std::string& path, int index, int width, int height) {
    AtlasPixels out;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!PngFile::ReadRgba(path, out.width, out.height, rgba, error) || out.width != width || out.height != height)
        return out;
    // c * a / 255 rounded, without a division; most of an atlas is opaque or empty.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 255) continue;
        for (size_t k = 0; k < 3; ++k) {
            const unsigned t = rgba[i + k] * alpha + 128;
            // For colour 200 at alpha 128, t is 25728 and the result 100.
            rgba[i + k] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
    out.ok = true;
    // The first atlas shares the glyphs' texture: one batch for a whole screen.
    out.shared = index == 0 && width <= kLayer && height <= kLayer;
    if (!out.shared) {
        out.rgba = std::move(rgba);
        return out;
    }
    size_t total = 0;
    for (size_t size = kLayer; size >= 1; size /= 2) total += size * size * 4;
    out.rgba.assign(total, 0);
    constexpr size_t n = kLayer;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::copy_n(rgba.data() + y * static_cast<size_t>(width) * 4, static_cast<size_t>(width) * 4,
                    out.rgba.data() + y * n * 4);
    uint8_t* level = out.rgba.data();
    // Stops at size 2, whose halving writes the last level, 1 by 1.
    for (int size = kLayer; size > 1; size /= 2) {
        uint8_t* next = level + static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
        HalveRgba(level, size, size, next);
        level = next;
    }
    return out;
}

// Needs `px.shared`: only then does `rgba` hold all the levels this walks through.
void UploadSharedAtlas(const AtlasPixels& px) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* level = px.rgba.data();
    for (int k = 0, size = kLayer; size >= 1; ++k, size /= 2) {
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, k, 0, 0, kAtlasLayer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, level);
        level += static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
    }
}

}  // namespace platform::gles
