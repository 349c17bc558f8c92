/*
 * Picks the scale of the 3D scene from measured frame times. Frame steps a small state machine: a
 * run at the present scale, a few unjudged frames and a run at the other, then a long hold. Begin
 * starts each run, Median sums it up, and a new window size restarts the whole cycle.
 */
#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace platform {

float RenderScale::Cap(int width, int height) {
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    if (pixels <= static_cast<double>(kMaxPixels)) return 1.f;
    // Both sides shrink by this factor, hence the root: 2000 x 1000 is twice kMaxPixels, giving
    // about 0.707, a scene near 1414 x 707.
    return static_cast<float>(std::sqrt(static_cast<double>(kMaxPixels) / pixels));
}

float RenderScale::scale() const { return scaled_ ? Cap(width_, height_) : 1.f; }

void RenderScale::Begin(Phase phase, bool scaled, int settle) {
    phase_ = phase;
    scaled_ = scaled;
    skip_ = settle;
    count_ = 0;
}

double RenderScale::Median() {
    // Reorders times_ in place; later samples can still be added, as only the values count, not
    // their order.
    std::nth_element(times_, times_ + count_ / 2, times_ + count_);
    return times_[count_ / 2];
}

float RenderScale::Frame(int width, int height, double frameMs) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        kept_ = 0;
        hold_ = keep_ = kKeep;
        // The full size first: the first frames are sharp, and a cap that does not pay costs
        // only its short trial.
        if (Cap(width, height) < 1.f) {
            Begin(Phase::Current, false, kSettle);
        } else {
            phase_ = Phase::Kept;
            scaled_ = false;
        }
        return scale();
    }
    if (phase_ == Phase::Kept) {
        if (Cap(width, height) < 1.f && ++kept_ >= hold_) {
            kept_ = 0;
            Begin(Phase::Current, scaled_, 0);
        }
        return scale();
    }
    if (skip_ > 0) {
        --skip_;
        return scale();
    }
    times_[count_++] = frameMs;
    if (phase_ == Phase::Current) {
        if (count_ < kRun) return scale();
        currentMedian_ = Median();
        Begin(Phase::Other, !scaled_, kSettle);
        return scale();
    }
    if (count_ != kCheck && count_ != kRun) return scale();
    const double median = Median();
    // The smaller scene must win by the margin whichever scale is on trial: against 10 ms at full
    // size it needs under 9 ms.
    const bool scaledWins = scaled_ ? median < currentMedian_ * kGain : currentMedian_ < median * kGain;
    const bool otherWins = scaledWins == scaled_;
    // A winner has to hold over the whole run; a loser is dropped as soon as it shows.
    if (otherWins && count_ < kRun) return scale();
    phase_ = Phase::Kept;
    if (otherWins) {
        hold_ = kKeep;
        keep_ = 2 * kKeep;
    } else {
        scaled_ = !scaled_;
        // After a switch, lost trials in a row hold for 2400, 4800, 9600, then 19200 frames.
        hold_ = keep_;
        keep_ = std::min(keep_ * 2, kKeepMost);
    }
    return scale();
}

}  // namespace platform
