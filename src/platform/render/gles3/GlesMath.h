#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform::gles {

struct Mat4 {
    float m[16] = {};  // column-major, as GL takes it
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

Mat4 Multiply(const Mat4& a, const Mat4& b);
// Left-handed camera space (x right, y up, z forward) to GL clip space: z = near maps to -1,
// z = far to +1, w = z. No mirroring, so clockwise faces stay clockwise on screen.
Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
// Inverse of the camera's rigid transform (its scale is ignored, as the common engines do).
Mat4 View(const Vector3& pos, const Quaternion& rot);

}  // namespace platform::gles
