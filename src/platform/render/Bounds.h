/*
 * Keeps a box as centre and half-size and grows it point by point. Encapsulate keeps what the box
 * already covers, so start from a zero-extent box at the first point: a default one would pull in
 * the origin.
 */
#pragma once
#include <algorithm>

#include "platform/math/Vector3.h"

namespace platform {

// Axis-aligned box.
struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size

    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(const Vector3& p) {
        Vector3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
};

}  // namespace platform
