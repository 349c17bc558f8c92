#pragma once

#include <cmath>

#include "platform/math/Vector3.h"

namespace platform {

// Rotation in the left-handed, y-up world. Angles are in degrees; a positive turn about +y takes
// +z towards +x. Plain aggregate: Quaternion{x, y, z, w}.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // (a * b) applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    // Rotates v; q is expected to be of unit length.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }

    // Exact comparison; use Angle for tolerances.
    friend constexpr bool operator==(Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Quaternion normalized() const {
        const float n = std::sqrt(Dot(*this, *this));
        if (n < 1e-6f) return identity();
        return {x / n, y / n, z / n, w / n};
    }

    static constexpr Quaternion Inverse(Quaternion q) {
        const float n2 = Dot(q, q);
        if (n2 == 0) return identity();
        return {-q.x / n2, -q.y / n2, -q.z / n2, q.w / n2};
    }

    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        const Vector3 n = axis.normalized();
        if (n == Vector3::zero()) return identity();
        const float half = degrees * (3.14159265358979f / 180.0f) * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }

    // Degrees; applied z first, then x, then y: Euler = AngleAxis(y, up) * AngleAxis(x, right) *
    // AngleAxis(z, forward), written out to save the two products.
    static Quaternion Euler(float ex, float ey, float ez) {
        constexpr float halfRad = 3.14159265358979f / 360.0f;
        const float sx = std::sin(ex * halfRad), cx = std::cos(ex * halfRad);
        const float sy = std::sin(ey * halfRad), cy = std::cos(ey * halfRad);
        const float sz = std::sin(ez * halfRad), cz = std::cos(ez * halfRad);
        return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                cy * cx * cz + sy * sx * sz};
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Angles in degrees, each in [0, 360), with x in [0, 90] or [270, 360). Looking straight up
    // or down, y and z turn about the same axis; then z reads as 0 and y carries the whole turn.
    Vector3 eulerAngles() const {
        // Double precision keeps the split clean close to the straight-up and straight-down poses.
        const double qx = x, qy = y, qz = z, qw = w;
        const double n2 = qx * qx + qy * qy + qz * qz + qw * qw;
        if (n2 == 0) return Vector3::zero();
        const double s = 2.0 / n2;
        const double m00 = 1 - s * (qy * qy + qz * qz);
        const double m02 = s * (qx * qz + qw * qy);
        const double m10 = s * (qx * qy + qw * qz);
        const double m11 = 1 - s * (qx * qx + qz * qz);
        const double m12 = s * (qy * qz - qw * qx);
        const double m20 = s * (qx * qz - qw * qy);
        const double m22 = 1 - s * (qx * qx + qy * qy);

        const double cosX = std::hypot(m10, m11);
        const double ax = std::atan2(-m12, cosX);
        double ay, az;
        if (cosX > 1e-5) {
            ay = std::atan2(m02, m22);
            az = std::atan2(m10, m11);
        } else {
            ay = std::atan2(-m20, m00);
            az = 0;
        }
        return {Wrap360(ax), Wrap360(ay), Wrap360(az)};
    }

    // The rotation that turns +z onto forward and keeps +y as close to up as it can. A zero
    // forward gives identity; a forward along up turns the shortest way from +z.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up()) {
        const Vector3 f = forward.normalized();
        if (f == Vector3::zero()) return identity();
        Vector3 r = Vector3::Cross(up, f);
        const float rm = r.magnitude();
        if (rm < 1e-6f) return FromForward(f);
        r = r / rm;
        const Vector3 u = Vector3::Cross(f, r);
        return FromBasis(r, u, f);
    }

    // Degrees between two rotations, 0 to 180: 2 acos(min(|dot|, 1)). The dot is taken in double
    // and over the lengths, else float rounding alone reads as about 0.04 degrees, which matters
    // to callers that compare against thresholds of a tenth of a degree.
    static float Angle(Quaternion a, Quaternion b) {
        const double d = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                         static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w;
        const double n2 = (static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y +
                           static_cast<double>(a.z) * a.z + static_cast<double>(a.w) * a.w) *
                          (static_cast<double>(b.x) * b.x + static_cast<double>(b.y) * b.y +
                           static_cast<double>(b.z) * b.z + static_cast<double>(b.w) * b.w);
        if (n2 == 0) return 0;
        const double c = std::fabs(d) / std::sqrt(n2);
        return static_cast<float>(2.0 * std::acos(c < 1.0 ? c : 1.0) * (180.0 / 3.14159265358979323846));
    }

    // Spherical, t clamped to [0, 1], the shorter way round.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        if (t <= 0) return a;
        if (t >= 1) return b;
        float d = Dot(a, b);
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // Nearly parallel: sin(theta) is too small to divide by and the linear blend is as good.
        if (d > 0.9995f) return Blend(a, b, 1 - t, t).normalized();
        const float theta = std::acos(d);
        const float st = std::sin(theta);
        return Blend(a, b, std::sin((1 - t) * theta) / st, std::sin(t * theta) / st).normalized();
    }

    // Normalised linear blend, t clamped to [0, 1], the shorter way round.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const float sb = Dot(a, b) < 0 ? -t : t;
        return Blend(a, b, 1 - t, sb).normalized();
    }

private:
    static float Wrap360(double radians) {
        double deg = radians * (180.0 / 3.14159265358979323846);
        if (deg < 0) deg += 360.0;
        float f = static_cast<float>(deg);
        if (f >= 360.0f) f -= 360.0f;
        return f + 0.0f;  // no -0
    }

    static constexpr Quaternion Blend(Quaternion a, Quaternion b, float wa, float wb) {
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }

    // Shortest arc from +z to the unit vector f.
    static Quaternion FromForward(Vector3 f) {
        const float w = 1.0f + f.z;
        if (w < 1e-6f) return {0, 1, 0, 0};  // straight back: half a turn about up
        return Quaternion{-f.y, f.x, 0, w}.normalized();
    }

    // Rotation whose columns are the orthonormal right, up and forward vectors.
    static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
        const float m00 = r.x, m10 = r.y, m20 = r.z;
        const float m01 = u.x, m11 = u.y, m21 = u.z;
        const float m02 = f.x, m12 = f.y, m22 = f.z;
        const float trace = m00 + m11 + m22;
        Quaternion q;
        if (trace > 0) {
            const float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }
};

}  // namespace platform
