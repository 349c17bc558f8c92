/*
 * Describes a box to the physics world, from its own fields or the rendered mesh, and declares its
 * content fields.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/content/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

ColliderShape BoxCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    // Only an exact zero on all three axes asks for the mesh bounds; {0, 1, 1} is used as it
    // stands. With no renderer or mesh the size stays zero.
    if (size == Vector3::zero()) {
        if (const MeshRenderer* r = GetComponent<MeshRenderer>(); r && r->mesh) {
            const Bounds& b = r->mesh->bounds();
            s.center = center + b.center;
            s.size = b.size();
        }
    }
    return s;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Check([](const BoxCollider& self, const ContentCheck& c) {
            if (self.size.x < 0 || self.size.y < 0 || self.size.z < 0) c.Fail("size", "must not be negative");
        });
}

TOLVANE_REGISTER_COMPONENT(BoxCollider);

}  // namespace platform
