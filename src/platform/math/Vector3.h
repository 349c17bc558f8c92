/*
 * Three floats passed by value, with componentwise arithmetic and the products and lengths that
 * Quaternion and Mathf::SmoothDamp build on. Functions that need std::sqrt are not constexpr; the
 * rest are. The compound operators and the writable subscript change a vector in place, while the
 * other operations return a new one. Division does not test its divisor, so only normalized() and
 * MoveTowards guard against a zero length.
 */
#pragma once

#include <cmath>

#include "platform/base/Check.h"

namespace platform {

// World-space vector. World: y up, +z forward, +x right, left-handed.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    // The member initialisers apply here, so a default-made vector is (0, 0, 0) rather than
    // indeterminate.
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    // Returns a reference, so v[1] = 2 writes y. The component is picked by comparison because
    // stepping a pointer from x to y is undefined and could not run in a constant expression.
    constexpr float& operator[](int i) {
        TOLVANE_CHECK(i >= 0 && i < 3, "a vector has the components 0, 1 and 2");
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        TOLVANE_CHECK(i >= 0 && i < 3, "a vector has the components 0, 1 and 2");
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }

    // Below 1e-5 the direction is noise, so it reads as zero.
    Vector3 normalized() const {
        const float m = magnitude();
        // The result is exactly zero(), which lets callers such as Quaternion::LookRotation detect
        // a missing direction with ==.
        if (m < 1e-5f) return zero();
        return {x / m, y / m, z / m};
    }
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(up, forward) gives right, (0,1,0) x (0,0,1) = (1,0,0), and swapping the
    // arguments negates it. Parallel inputs give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // t is clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        // t = 0 gives a exactly, but t = 1 may miss b by rounding. Values outside [0, 1]
        // extrapolate: from 0 to 10, t = 1.5 gives 15.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    // Steps at most maxDelta along the straight line; never overshoots target.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        const Vector3 d = target - current;
        const float sq = d.sqrMagnitude();
        // A negative maxDelta moves away from target, so its sign is tested before squaring: at
        // distance 2, -5 would otherwise pass as 4 <= 25 and snap to target. The sq == 0 test
        // keeps dist from being a zero divisor.
        if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
        const float dist = std::sqrt(sq);
        return current + d * (maxDelta / dist);
    }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vector3& operator+=(Vector3 b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    // s must stay a copy: v *= v.x on (2, 3, 4) gives (4, 6, 8), whereas a reference would scale y
    // by the already changed x.
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact comparison; use Distance for tolerances.
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

}  // namespace platform
