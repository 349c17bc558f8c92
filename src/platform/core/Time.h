#pragma once
#include <cstdint>

namespace platform {

// Frame timing as the game reads it. Written only by the engine's frame loop.
class Time {
public:
    static float deltaTime() { return deltaTime_; }  // scaled
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return static_cast<float>(time_); }  // scaled, since start
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static float timeScale() { return timeScale_; }
    static void timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return frameCount_; }
    // 0 or less: as fast as the display allows.
    static int targetFrameRate() { return targetFrameRate_; }
    static void targetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Engine only: begins a frame that lasted `unscaledSeconds` (paused: game time stands still).
    static void BeginFrame(double unscaledSeconds, bool paused);
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline uint64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
};

}  // namespace platform
