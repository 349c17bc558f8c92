#pragma once

namespace platform {

// The app's own end, asked for from inside a frame (a runner that has played its levels, a
// quit button). The main loop finishes the frame it was asked in and then stops.
class Application {
public:
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    // Main loop, before its first frame.
    static void Reset() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

}  // namespace platform
