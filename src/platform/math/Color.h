/*
 * A small RGBA value type with named colours, hex conversion, blending and component-wise
 * arithmetic, all usable in constant expressions. Alpha goes through the operators and Lerp just
 * like the other channels. Results are not clamped, so sums and products can leave [0, 1].
 */
#pragma once

#include <cstdint>

namespace platform {

// Linear RGBA, components nominally in [0, 1].
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    // A default colour is opaque black, not clear().
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }

    // 0xRRGGBB, opaque.
    static constexpr Color FromHex(uint32_t rgb) {
        // Each byte is divided by 255 with no gamma curve applied: 0xFF8000 gives 1, about 0.502,
        // and 0. Bits above the low 24 are ignored.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, 1};
    }

    // t is clamped to [0, 1].
    static constexpr Color Lerp(Color x, Color y, float t) {
        // A NaN fails both tests and passes through into the result.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Scales alpha too: white() * 0.5f is half-transparent grey, not opaque grey.
    friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, Color x) { return x * s; }
    friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    // Exact comparison.
    friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    // A colour with a NaN component differs even from itself.
    friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }
};

}  // namespace platform
