/*
 * Chooses the mesh whose convex hull a collider takes, and declares its content fields.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/content/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"

namespace platform {

ColliderShape MeshCollider::Describe() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::ConvexMesh;
    // An assigned sharedMesh wins over the renderer's mesh. With neither, s.mesh stays null and
    // the world builds an empty shape.
    if (sharedMesh) {
        s.mesh = sharedMesh;
    } else if (const MeshRenderer* r = GetComponent<MeshRenderer>()) {
        s.mesh = r->mesh;
    }
    return s;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Field("isTrigger", &MeshCollider::isTrigger)
        .Field("sharedMesh", &MeshCollider::sharedMesh)
        .Field("convex", &MeshCollider::convex)
        .Check([](const MeshCollider& self, const ContentCheck& c) {
            // Describe() does not read this flag, so content loading is where false is turned
            // down.
            if (!self.convex) c.Fail("convex", "only convex mesh colliders are supported");
        });
}

TOLVANE_REGISTER_COMPONENT(MeshCollider);

}  // namespace platform
