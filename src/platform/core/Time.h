#pragma once
#include <cstdint>

#include "platform/core/Current.h"

namespace platform {

// Frame timing as the game reads it. Written only by the engine's frame loop.
class Time : public Current<Time> {
public:
    static float deltaTime() { return current().deltaTime_; }  // scaled
    static float unscaledDeltaTime() { return current().unscaledDeltaTime_; }
    static float time() { return static_cast<float>(current().time_); }  // scaled, since start
    static double timeAsDouble() { return current().time_; }
    static float unscaledTime() { return static_cast<float>(current().unscaledTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(current().unscaledTime_); }
    static float timeScale() { return current().timeScale_; }
    static void timeScale(float s) { current().timeScale_ = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return current().frameCount_; }
    // 0 or less: as fast as the display allows.
    static int targetFrameRate() { return current().targetFrameRate_; }
    static void targetFrameRate(int fps) { current().targetFrameRate_ = fps; }

private:
    friend class Engine;
    friend class FrameLoop;
    Time() = default;
    // Begins a frame that lasted `unscaledSeconds` (paused: game time stands still).
    void BeginFrame(double unscaledSeconds, bool paused);

    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
};

}  // namespace platform
