#pragma once
// Checks of the files that content names besides JSON (pictures, fonts), cheap enough for every
// start, headless too: they read the headers and the structure a decoder relies on, not the
// pixels or glyphs, and refuse a file that is missing, empty, cut short, of another kind or too
// large to draw. Each gives an empty text when the file is sound and otherwise what is wrong,
// for the caller to name its file, object and field.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Far beyond any atlas a phone's screen needs, and within what every GL ES 3 device allows.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::uintmax_t kMaxPictureBytes = 64u << 20;
inline constexpr std::uintmax_t kMaxFontBytes = 32u << 20;

// `relative` taken from the folder `base` (under the assets folder `root`): a path that is
// absolute or climbs out of `root` gives an empty path and says why in `fault`.
std::filesystem::path PathInsideAssets(const std::filesystem::path& root, const std::filesystem::path& base,
                                       std::string_view relative, std::string& fault);

// A PNG picture: signature, header, every chunk whole with its checksum, image data, end.
std::string CheckPngFile(const std::filesystem::path& file, int& width, int& height);
// The same of a picture in memory.
std::string CheckPngBytes(std::string_view bytes, int& width, int& height);

// An OpenType or TrueType font: its table directory, every table inside the file, the tables
// a renderer needs and the font header's magic number.
std::string CheckFontFile(const std::filesystem::path& file);
std::string CheckFontBytes(std::string_view bytes);

}  // namespace platform
