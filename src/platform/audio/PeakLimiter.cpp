/*
 * Scales samples in place by a gain and a reduction that carries over from one Process call to the
 * next.
 */
#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

// After releaseSeconds without new peaks about 37% of the reduction is left; a zero time or rate
// makes recovery immediate.
PeakLimiter::PeakLimiter(float ceiling, float releaseSeconds, int sampleRate)
    : ceiling_(ceiling),
      release_(releaseSeconds > 0 && sampleRate > 0 ? std::exp(-1.f / (releaseSeconds * static_cast<float>(sampleRate)))
                                                    : 0.f) {}

void PeakLimiter::Process(float* samples, int frames, int channels, float gain) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<long>(f) * channels;
        float peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c] * gain));
        // What this frame allows, and the recovering reduction, whichever is deeper.
        const float allowed = peak > ceiling_ ? ceiling_ / peak : 1.f;
        // With reduction_ 0.5 and release_ 0.9, a quiet frame recovers to 1 - 0.5 * 0.9 = 0.55.
        reduction_ = std::min(allowed, 1.f - (1.f - reduction_) * release_);
        deepest_ = std::min(deepest_, reduction_);
        const float g = gain * reduction_;
        for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * g, -ceiling_, ceiling_);
    }
}

}  // namespace platform
