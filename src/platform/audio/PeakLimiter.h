#pragma once

namespace platform {

// The last stage of the mix: brings the summed sound up by a fixed gain and holds every sample
// at or under a ceiling. The gain drops at once where a frame would pass the ceiling (no
// sample ever does) and recovers smoothly over the release time, so sounds stacking at a claim
// are pressed down together instead of clipping, while a mix that stays under the ceiling
// passes untouched: one sound on its own is never pumped. Runs on the audio thread; it neither
// allocates nor locks.
class PeakLimiter {
public:
    PeakLimiter() = default;  // passes everything: no ceiling to speak of
    PeakLimiter(float ceiling, float releaseSeconds, int sampleRate);

    // `frames` interleaved frames of `channels` samples, in place.
    void Process(float* samples, int frames, int channels, float gain);

    float ceiling() const { return ceiling_; }
    // The gain reduction now (1: none) and the deepest since the last reset.
    float reduction() const { return reduction_; }
    float deepestReduction() const { return deepest_; }
    void ResetDeepest() { deepest_ = reduction_; }

private:
    float ceiling_ = 1e30f;
    float release_ = 0;  // share of the remaining reduction kept per frame
    float reduction_ = 1;
    float deepest_ = 1;
};

}  // namespace platform
