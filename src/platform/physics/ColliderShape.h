#pragma once
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace platform {

// What a collider asks the physics world to build, in its object's local space (before scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, ConvexMesh };
    Kind kind = Kind::Box;
    Vector3 center{};
    Vector3 size{};    // Box
    float radius = 0;  // Sphere
    MeshPtr mesh;      // ConvexMesh; null collides with nothing
};

}  // namespace platform
