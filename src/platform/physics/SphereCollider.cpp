/*
 * Describes a ball to the physics world and declares its content fields.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/content/Reflect.h"

namespace platform {

ColliderShape SphereCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    // Passed on unscaled; the world multiplies it by the largest absolute scale axis, so 0.5 under
    // a scale of {1, 3, 2} becomes 1.5.
    s.radius = radius;
    return s;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Field("isTrigger", &SphereCollider::isTrigger)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Check([](const SphereCollider& self, const ContentCheck& c) {
            if (self.radius < 0) c.Fail("radius", "must not be negative");
        });
}

TOLVANE_REGISTER_COMPONENT(SphereCollider);

}  // namespace platform
