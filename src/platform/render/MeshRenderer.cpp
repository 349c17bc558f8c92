/*
 * Puts the renderer in RenderWorld's list while it is enabled and works out its world box and
 * private material. Once material() has made a copy, drawMaterial() returns that, so later changes
 * to the shared material no longer show on this renderer.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/content/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderWorld.h"

namespace platform {

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o), mesh(o.mesh), sharedMaterial(o.sharedMaterial), enabled(o.enabled), castShadows(o.castShadows) {
    if (o.ownMaterial_) ownMaterial_ = std::make_shared<Material>(*o.ownMaterial_);
}

// Even a call that only reads makes the copy. Without a shared material it starts from a default,
// opaque and white.
Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        ownMaterial_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownMaterial_->name += " (Instance)";
    }
    return *ownMaterial_;
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh) return {t.position(), {}};
    const Bounds& local = mesh->bounds();
    const Vector3 lo = local.min(), hi = local.max();
    Bounds b{};
    // The bits of i choose the corner: 5 is binary 101, so hi.x, lo.y, hi.z. Rotation can make any
    // of the eight the outermost, so all are transformed.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vector3 w = t.TransformPoint(corner);
        if (i == 0)
            b = {w, {}};
        else
            b.Encapsulate(w);
    }
    return b;
}

void MeshRenderer::OnEnable() { RenderWorld::Add(RenderWorld::renderers(), this); }
void MeshRenderer::OnDisable() { RenderWorld::Remove(RenderWorld::renderers(), this); }

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    // The "material" field sets the shared one; the private copy is not reflected.
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::sharedMaterial)
        .Field("enabled", &MeshRenderer::enabled)
        .Field("castShadows", &MeshRenderer::castShadows);
}

TOLVANE_REGISTER_COMPONENT(MeshRenderer);

}  // namespace platform
