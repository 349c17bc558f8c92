/*
 * Computes easing curves as pure functions of t, with no shared state; MatchedLerpType picks one
 * by its enum value. Every curve gives 0 at t = 0 and 1 at t = 1. Each out curve is its in curve
 * turned around, 1 - in(1 - t), and each in-out curve joins two halves that meet at 0.5.
 */
#include "services/EasyType.h"

#include <cmath>

namespace Tolvane {

float EasyType::MatchedLerpType(LerpType lerpType, float t) {
    // There is no default case, so a value outside the enum leaves the switch and gets t back,
    // just like Liner.
    switch (lerpType) {
        case LerpType::EaseInQuad: return EaseInQuad(t);
        case LerpType::EaseOutQuad: return EaseOutQuad(t);
        case LerpType::EaseInOutQuad: return EaseInOutQuad(t);
        case LerpType::EaseInCubic: return EaseInCubic(t);
        case LerpType::EaseOutCubic: return EaseOutCubic(t);
        case LerpType::EaseInOutCubic: return EaseInOutCubic(t);
        case LerpType::EaseInQuart: return EaseInQuart(t);
        case LerpType::EaseOutQuart: return EaseOutQuart(t);
        case LerpType::EaseInOutQuart: return EaseInOutQuart(t);
        case LerpType::EaseInQuint: return EaseInQuint(t);
        case LerpType::EaseOutQuint: return EaseOutQuint(t);
        case LerpType::EaseInOutQuint: return EaseInOutQuint(t);
        case LerpType::EaseInElastic: return EaseInElastic(t);
        case LerpType::EaseOutElastic: return EaseOutElastic(t);
        case LerpType::EaseInOutElastic: return EaseInOutElastic(t);
        case LerpType::Liner: break;
    }
    return t;
}

float EasyType::Liner(float t) { return t; }

float EasyType::EaseInQuad(float t) { return t * t; }

float EasyType::EaseOutQuad(float t) { return t * (2.0f - t); }

// The second half equals 1 - 2(1 - t)^2. At t = 0.5 both formulas give 0.5, so the curve has no
// jump.
float EasyType::EaseInOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t; }

float EasyType::EaseInCubic(float t) { return t * t * t; }

float EasyType::EaseOutCubic(float t) {
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float EasyType::EaseInOutCubic(float t) {
    // The two equal factors make 4(t - 1)^2, so this half is 4(t - 1)^3 + 1; at 0.5 that is 4 *
    // -0.125 + 1 = 0.5.
    return t < 0.5f ? 4.0f * t * t * t : (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
}

float EasyType::EaseInQuart(float t) { return t * t * t * t; }

float EasyType::EaseOutQuart(float t) {
    const float u = t - 1.0f;
    // u is negative below t = 1, but an even power loses the sign, so the term is subtracted. The
    // odd powers in the cubic and quint curves keep it and are added.
    return 1.0f - u * u * u * u;
}

float EasyType::EaseInOutQuart(float t) {
    if (t < 0.5f) {
        return 8.0f * t * t * t * t;
    }
    const float u = t - 1.0f;
    // The factor 8 makes the halves meet: 8 * 0.5^4 = 0.5 on both sides. For the quint curve the
    // factor is 16.
    return 1.0f - 8.0f * u * u * u * u;
}

float EasyType::EaseInQuint(float t) { return t * t * t * t * t; }

float EasyType::EaseOutQuint(float t) {
    const float u = t - 1.0f;
    return 1.0f + u * u * u * u * u;
}

float EasyType::EaseInOutQuint(float t) {
    if (t < 0.5f) {
        return 16.0f * t * t * t * t * t;
    }
    const float u = t - 1.0f;
    return 1.0f + 16.0f * u * u * u * u * u;
}

// The elastic curves: coefficient and sine argument in single precision, the sine,
// product and offset in double, rounded to float at the end. Each coefficient has
// a pole (t = 0, t = 1, t = 0.5) where the formula gives NaN; there, and wherever
// the coefficient overflows next to it, we return the curve's limit (0, 1, 0.5) so
// an animation sampled exactly at that point still lands on a finite value.

float EasyType::EaseInElastic(float t) {
    // Near t = 0 the sine is about 25t, so the product tends to -1 and the sum to 0. The curve
    // leaves [0, 1] on its way: t = 0.2 gives about 1.15.
    const float coefficient = 0.04f - 0.04f / t;
    if (std::isinf(coefficient)) {
        return 0.0f;
    }
    const float angle = 25.0f * t;
    return static_cast<float>(static_cast<double>(coefficient) * std::sin(static_cast<double>(angle)) + 1.0);
}

float EasyType::EaseOutElastic(float t) {
    // Mirrors EaseInElastic, so it dips below 0 late in the run: t = 0.8 gives about -0.15.
    const float coefficient = 0.04f * t / (t - 1.0f);
    if (std::isinf(coefficient)) {
        return 1.0f;
    }
    const float angle = 25.0f * (t - 1.0f);
    return static_cast<float>(static_cast<double>(coefficient) * std::sin(static_cast<double>(angle)));
}

float EasyType::EaseInOutElastic(float t) {
    const float u = t - 0.5f;
    const float angle = 50.0f * u;
    // At exactly t = 0.5, u is 0 and takes the second branch, where the division gives infinity
    // and the limit is returned.
    if (u < 0.0f) {
        const float coefficient = 0.02f + 0.01f / u;
        if (std::isinf(coefficient)) {
            return 0.5f;
        }
        return static_cast<float>(static_cast<double>(coefficient) * std::sin(static_cast<double>(angle)));
    }
    const float coefficient = 0.02f - 0.01f / u;
    if (std::isinf(coefficient)) {
        return 0.5f;
    }
    return static_cast<float>(static_cast<double>(coefficient) * std::sin(static_cast<double>(angle)) + 1.0);
}

}  // namespace Tolvane
