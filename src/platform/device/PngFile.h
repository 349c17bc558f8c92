#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// 24-bit RGB images as PNG files, top row first (written and read by the stb backend).
class PngFile {
public:
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      std::string& error);
    // Any PNG, converted to RGB.
    static bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, std::string& error);
    // Any PNG, converted to 32-bit RGBA with straight alpha.
    static bool ReadRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                         std::string& error);
    // Starts reading `path` as ReadRgba does on a thread of its own, for a picture needed soon
    // that would otherwise be read while the game waits: the next ReadRgba of that file, if it
    // has not changed since, takes these pixels (waiting for them if need be); any later one
    // reads the file again. Nothing happens where there are no threads.
    static void ReadAhead(const std::string& path);
};

}  // namespace platform
