#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace platform {

float RenderScale::Cap(int width, int height) {
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    if (pixels <= static_cast<double>(kMaxPixels)) return 1.f;
    return static_cast<float>(std::sqrt(static_cast<double>(kMaxPixels) / pixels));
}

float RenderScale::scale() const { return scaled_ ? Cap(width_, height_) : 1.f; }

void RenderScale::Begin(Phase phase) {
    phase_ = phase;
    scaled_ = phase == Phase::Scaled;
    skip_ = kSettle;
    count_ = 0;
}

float RenderScale::Frame(int width, int height, double frameMs) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        kept_ = 0;
        if (Cap(width, height) < 1.f) {
            Begin(Phase::Scaled);
        } else {
            phase_ = Phase::Kept;
            scaled_ = false;
        }
        return scale();
    }
    if (phase_ == Phase::Kept) {
        if (Cap(width, height) < 1.f && ++kept_ >= kKeep) {
            kept_ = 0;
            Begin(Phase::Scaled);
        }
        return scale();
    }
    if (skip_ > 0) {
        --skip_;
        return scale();
    }
    times_[count_++] = frameMs;
    if (count_ < kRun) return scale();
    std::nth_element(times_, times_ + kRun / 2, times_ + kRun);
    const double median = times_[kRun / 2];
    if (phase_ == Phase::Scaled) {
        scaledMedian_ = median;
        Begin(Phase::Full);
    } else {
        phase_ = Phase::Kept;
        scaled_ = scaledMedian_ < median * kGain;
    }
    return scale();
}

}  // namespace platform
