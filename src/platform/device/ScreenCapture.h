#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Pictures of what the player sees (the share sheet's screenshot, --screenshot). The render
// backend installs the source; without one (headless, no renderer) capturing fails cleanly.
class ScreenCapture {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;  // 24-bit RGB, top row first
    };
    using Source = std::function<bool(Image& out, std::string& error)>;

    // Reads the frame drawn last. Call once the draw step is over and before the buffers are
    // swapped: from an EndOfFrame routine, or in the loop right after Engine::Frame.
    static bool Capture(Image& out, std::string& error);
    // Capture, then write a PNG at `path` (folders are not created).
    static bool WritePng(const std::string& path, std::string& error);
    static bool WritePng(const std::string& path);

    static bool Available();
    // The render backend, when the engine was not given it at start-up (null: none).
    static void SetSource(Source source);
};

}  // namespace platform
