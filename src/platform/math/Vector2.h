/*
 * Float arithmetic on a pair of coordinates, all inline. Operands come in by value and results go
 * out as new vectors. Of the operators, only += and -= change the vector they are called on.
 */
#pragma once

#include <cmath>

namespace platform {

// 2D vector for screen and UI positions. Plain aggregate: Vector2{x, y}.
struct Vector2 {
    float x = 0;
    float y = 0;

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    // Skips the square root, which is enough for comparing lengths if the other side is squared
    // too: {3, 4} gives 25 here and 5 from magnitude().
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

    // t is clamped to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // A t of 1.5 becomes 1 and lands on b, up to rounding; a NaN fails both tests and passes
        // through.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    // Callers keep s away from zero; IEEE division would give infinities or NaN.
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr Vector2& operator+=(Vector2 b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    // Exact comparison; use Distance for tolerances.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

}  // namespace platform
