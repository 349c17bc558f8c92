#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/device/LocalDateTime.h"

// The command line of the game (see README).
struct Options {
    bool headless = false;
    std::string dataDir;
    std::optional<unsigned long long> seed;
    int fps = 60;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string scene;
    std::string script;
    bool autoplay = false;
    std::string autoplayMode = "center";
    std::optional<int> levels;
    bool trace = false;
    int windowWidth = 0, windowHeight = 0;  // --window WxH; 0: the portrait default
    // --safe-area TOP,BOTTOM,LEFT,RIGHT: the edges a notch or a home indicator covers, in points.
    float safeTop = 0, safeBottom = 0, safeLeft = 0, safeRight = 0;
    std::string ads;  // the simulated ad networks, checked by the parser
    struct Shot {
        double time;
        std::string path;
    };
    std::vector<Shot> screenshots;
    std::optional<platform::LocalDateTime> now;  // the device clock starts here and runs with game time
    std::vector<std::string> pushMessages;       // senders, delivered headless

    // The longest run --seconds and --screenshot times may ask for (about 115 days): with any
    // --fps its frame count stays far inside a 64-bit integer.
    static constexpr double kMaxSeconds = 1e7;

    // Returns false with a message for unknown or malformed options.
    static bool Parse(int argc, char** argv, Options& out, std::string& error);
    static const char* Usage();
};
