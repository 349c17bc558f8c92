#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gles {

// The shared texture, an array of layers this large: the first sprite atlas in layer 0 (up to
// a layer square), a white block for plain colour in the top right corner of layer 1, glyphs
// in the rest of layers 1 to 3 and in layers added after them.
inline constexpr int kLayer = 1024;
inline constexpr int kLayerLevels = 11;  // 1024 down to 1
inline constexpr int kFixedLayers = 4;
inline constexpr int kAtlasLayer = 0;
inline constexpr int kWhiteLayer = 1;
inline constexpr int kWhite = 4;
// The corner around the white block, written with its smaller levels down to the one where it
// is a texel: a block of colour drawn small reads white there, fading into the empty page at
// very small sizes, as from a mipmap of the whole page.
inline constexpr int kWhiteCorner = 64;

// An atlas' picture as the texture takes it, premultiplied; for the shared page with all its
// smaller levels, built here: the driver's glGenerateMipmap would filter the whole page, glyphs
// and all. Read beside the game, so no GL here.
struct AtlasPixels {
    bool ok = false;
    bool shared = false;
    int width = 0, height = 0;
    // The image, or for the shared texture each level kLayer >> level square, zero beyond the
    // image, one after another.
    std::vector<uint8_t> rgba;
};

// The white block in the top right corner of its layer of the bound array, with its corner's
// smaller levels.
void UploadWhite(std::vector<uint8_t>& pixels);

AtlasPixels ReadAtlas(const std::string& path, int index, int width, int height);

// The shared atlas' levels into its layer of the bound array, the whole layer: zero in the
// texels right of and below the image, which a sprite drawn larger blends in at its edge (one
// as large as the layer is clamped there instead).
void UploadSharedAtlas(const AtlasPixels& px);

}  // namespace platform::gles
