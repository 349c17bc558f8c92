#pragma once
#include <cstdint>

#include "platform/core/Current.h"

namespace platform {

// The game's one random generator. Every draw goes through it so that a seeded headless run
// repeats itself exactly. Our own generator (not <random>'s distributions) so the sequence is
// the same on every standard library.
class Random : public Current<Random> {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max], both ends reachable.
    static float Range(float min, float max);
    static float value() { return Range(0.f, 1.f); }
    static uint64_t NextBits();

private:
    friend class Engine;
    Random() = default;
    uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace platform
