/*
 * Advances both clocks once per frame: pausing zeroes the scaled delta, while unscaled time and
 * the frame count keep going.
 */
#include "platform/core/Time.h"

namespace platform {

void Time::BeginFrame(double unscaledSeconds, bool paused) {
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(unscaledSeconds);
    unscaledTime_ += unscaledSeconds;
    const double scaled = paused ? 0.0 : unscaledSeconds * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
}

}  // namespace platform
