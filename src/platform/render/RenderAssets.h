#pragma once
// Content codecs for meshes and materials. A mesh is named ("mesh": "CoinMesh", from
// assets/meshes/*.json) or written inline as generated parts:
//   {"parts": [{"box": [w, h, d], "at": [x, y, z], "rotation": [ex, ey, ez], "color": "#rrggbb"},
//              {"cylinder": [radius, length], "axis": "x", "sides": 12, "at": [...], "color": ...},  (3..256 sides)
//              {"frustum": [w, h, d], "top": 0.8, "at": [...], "color": ...}]}
// A material is named (assets/materials/*.json) or inline: {"color": ..., "mode": "transparent"}.
// Equal specs share one mesh or material, so their renderers batch.
#include <memory>

#include "platform/content/Reflect.h"
#include "platform/core/Current.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class RenderAssets : public Current<RenderAssets> {
public:
    // Bounds of generated meshes; content outside them is refused.
    static constexpr int kMinCylinderSides = 3;
    static constexpr int kMaxCylinderSides = 256;
    static constexpr size_t kMaxMeshVertices = 65536;

    static MeshPtr LoadMesh(ContentValue spec, LoadContext& ctx);
    static MaterialPtr LoadMaterial(ContentValue spec, LoadContext& ctx);
    static MeshPtr BuildMesh(ContentValue spec, LoadContext& ctx);

    // What the running engine has loaded so far.
    struct Cache;
    static Cache& cache() { return *current().cache_; }
    ~RenderAssets();

private:
    friend class Engine;
    RenderAssets();
    std::unique_ptr<Cache> cache_;
};

template <>
struct FieldCodec<MeshPtr> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, MeshPtr& v, LoadContext& ctx) {
        v = j.IsNull() ? nullptr : RenderAssets::LoadMesh(j, ctx);
    }
};

template <>
struct FieldCodec<MaterialPtr> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, MaterialPtr& v, LoadContext& ctx) {
        v = j.IsNull() ? nullptr : RenderAssets::LoadMaterial(j, ctx);
    }
};

}  // namespace platform
