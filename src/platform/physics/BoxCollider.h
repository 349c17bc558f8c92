#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/physics/Collider.h"

namespace platform {

// A box in the object's local space. A size left at zero takes the bounds of the mesh of the
// MeshRenderer on the same object (shifted by `center`), looked up before every step, so a mesh
// assigned later is picked up.
class BoxCollider : public Collider {
public:
    Vector3 center{};
    Vector3 size{};

    ColliderShape Describe() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace platform
