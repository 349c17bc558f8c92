#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/physics/Collider.h"

namespace platform {

// A ball in the object's local space; the radius grows with the largest axis of the scale.
class SphereCollider : public Collider {
public:
    Vector3 center{};
    float radius = 0.5f;

    ColliderShape Describe() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace platform
