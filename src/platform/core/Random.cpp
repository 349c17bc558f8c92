/*
 * Steps one shared 64-bit state and turns its output into ranged numbers. Both Range overloads
 * draw through NextBits, so a draw by one caller shifts what the next one gets.
 */
#include "platform/core/Random.h"

namespace platform {

void Random::InitState(uint64_t seed) {
    // splitmix64 spreads small seeds over the whole state.
    uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    uint64_t& state = current().state_;
    state = z ^ (z >> 31);
    // Zero would be a dead end: the shifts and XORs in NextBits would keep it at zero.
    if (state == 0) state = 1;
}

uint64_t Random::NextBits() {
    // xorshift64*
    uint64_t& state = current().state_;
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545f4914f6cdd1dULL;
}

int Random::Range(int min, int max) {
    // An empty range takes no draw, so the sequence stays where it was.
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // With span 10 and upper bits 0x80000000 this gives 5; r stays below span.
    const uint64_t r = (NextBits() >> 32) * span >> 32;  // multiply-shift, no modulo bias to speak of
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

float Random::Range(float min, float max) {
    const uint32_t bits = static_cast<uint32_t>(NextBits() >> 40);  // 24 bits
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

}  // namespace platform
