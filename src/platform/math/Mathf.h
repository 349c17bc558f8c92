#pragma once

#include <cmath>
#include <limits>

#include "platform/math/Vector3.h"

namespace platform {

// Scalar helpers with the conventions the game's scripts were written against.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal), not a tolerance.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
    static constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
    static constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0; }

    // Halves go to the even neighbour (2.5 -> 2), as the game's displays expect.
    static float Round(float v) { return std::nearbyint(v); }
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

    static float Abs(float v) { return std::fabs(v); }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    // Zero counts as positive.
    static constexpr float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    // Equal within a relative 1e-6, or a few denormals near zero.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8);
    }

    // t wrapped into [0, length]; works for negative t too.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

    // Shortest signed turn in degrees from current to target, in [-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }

    // Steps at most maxDelta towards target; never overshoots.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // Critically damped follow of target; currentVelocity is carried by the caller from frame to
    // frame. Pass Infinity as maxSpeed for no speed limit. Settles exactly on target rather than
    // passing it.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
        const float s = Max(smoothTime, 1e-4f);
        const float omega = 2.0f / s;
        const float x = omega * deltaTime;
        const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float goal = target;
        // The speed limit caps how far away the goal may seem; untouched when there is none.
        const float maxChange = maxSpeed * s;
        if (change > maxChange || change < -maxChange) {
            change = Clamp(change, -maxChange, maxChange);
            goal = current - change;
        }
        const float temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * k;
        float result = goal + (change + temp) * k;
        if ((target - current) * (result - target) > 0) {
            result = target;
            currentVelocity = 0;
        }
        return result;
    }

    // As the float form, on the vector as a whole: the speed limit caps the length of the change
    // and the overshoot test is along the line to target.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime) {
        const float s = Max(smoothTime, 1e-4f);
        const float omega = 2.0f / s;
        const float x = omega * deltaTime;
        const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        Vector3 change = current - target;
        Vector3 goal = target;
        const float maxChange = maxSpeed * s;
        const float sq = change.sqrMagnitude();
        if (sq > maxChange * maxChange) {
            change = change * (maxChange / std::sqrt(sq));
            goal = current - change;
        }
        const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * k;
        Vector3 result = goal + (change + temp) * k;
        if (Vector3::Dot(target - current, result - target) > 0) {
            result = target;
            currentVelocity = Vector3::zero();
        }
        return result;
    }
};

}  // namespace platform
