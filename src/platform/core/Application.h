#pragma once
#include "platform/core/Current.h"

namespace platform {

// The app's own end, asked for from inside a frame (a runner that has played its levels, a
// quit button). The main loop finishes the frame it was asked in and then stops.
class Application : public Current<Application> {
public:
    static void Quit() { current().quitRequested_ = true; }
    static bool quitRequested() { return current().quitRequested_; }

private:
    friend class Engine;
    Application() = default;
    bool quitRequested_ = false;
};

}  // namespace platform
