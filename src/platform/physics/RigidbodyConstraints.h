#pragma once

namespace platform {

// Axes a Rigidbody may not move along or turn about. Bits, so they combine; content names the
// single axes and the two groups, or writes the combined number.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<int>(set) & static_cast<int>(bits)) == static_cast<int>(bits);
}

const char* ToString(RigidbodyConstraints c);

}  // namespace platform
