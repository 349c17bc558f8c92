#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/physics/Collider.h"

namespace platform {

// The convex hull of a mesh: `sharedMesh`, or when that is empty the mesh of the MeshRenderer on
// the same object. Changing the mesh (a new skin) rebuilds the hull at the next step. Only convex
// hulls exist; content that asks for anything else is rejected.
class MeshCollider : public Collider {
public:
    MeshPtr sharedMesh;
    bool convex = true;

    ColliderShape Describe() const override;
    static void Reflect(TypeBuilder<MeshCollider>& t);
};

}  // namespace platform
