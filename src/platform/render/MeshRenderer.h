#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

// Draws a mesh with a material at its object's transform.
class MeshRenderer : public Component {
public:
    MeshPtr mesh;
    MaterialPtr sharedMaterial;
    bool enabled = true;       // hidden while false
    bool castShadows = false;  // reserved for the backend

    // This renderer's own material, copied from the shared one on first use (clones get their
    // own copy too), so colour animations touch one object only.
    Material& material();
    bool HasOwnMaterial() const { return ownMaterial_ != nullptr; }
    const Material* drawMaterial() const { return ownMaterial_ ? ownMaterial_.get() : sharedMaterial.get(); }
    // World-space axis-aligned box around the transformed mesh.
    Bounds bounds() const;
    bool visible() const { return enabled && mesh && isActiveAndEnabled(); }

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    std::shared_ptr<Material> ownMaterial_;
};

}  // namespace platform
