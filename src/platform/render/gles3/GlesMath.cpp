/*
 * Builds the 4 x 4 matrices for the camera, for column vectors: in Multiply(a, b), b is applied
 * first.
 */
#include "platform/render/gles3/GlesMath.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace platform::gles {

Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float f = 1.f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // Clip w is the view depth z, so the camera looks along +z. Near maps to -1 and far to 1: with
    // 1 and 3 the terms are 2 and -3, and z = 3 gives (6 - 3) / 3 = 1.
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    p.at(2, 3) = -2.f * farZ * nearZ / (farZ - nearZ);
    p.at(3, 2) = 1.f;
    return p;
}

Mat4 View(const Vector3& pos, const Quaternion& rot) {
    const Vector3 axes[3] = {rot * Vector3::right(), rot * Vector3::up(), rot * Vector3::forward()};
    Mat4 v;
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        // The inverse of a rotation is its transpose, so the axes form the rows and the position
        // is projected on each and negated.
        v.at(row, 3) = -Vector3::Dot(axes[row], pos);
    }
    v.at(3, 3) = 1;
    return v;
}

}  // namespace platform::gles
