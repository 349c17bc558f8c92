#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Bounds.h"

namespace platform {

// Triangles with per-vertex colour and flat normals (the game's low-poly look). Shared
// between renderers; the GPU copy belongs to the render backend.
class Mesh {
public:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Color color;
    };
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    uint64_t version() const { return version_; }

    // Builders called between these two leave the bounds to EndParts, which scans the vertices
    // once: a mesh of many parts is not scanned again for each.
    void BeginParts() { deferBounds_ = true; }
    void EndParts() {
        deferBounds_ = false;
        RecalculateBounds();
    }

    // Builders for generated low-poly parts, appended to this mesh.
    void AddBox(const Vector3& center, const Vector3& size, const Color& color,
                const Quaternion& rotation = Quaternion::identity());
    // A prism of `sides` around `axis` (0 = x, 1 = y, 2 = z): cylinders, wheels, discs.
    void AddCylinder(const Vector3& center, float radius, float length, int axis, int sides, const Color& color);
    // A tapered box: the top face scaled by `topScale` (roofs, plinths).
    void AddFrustum(const Vector3& center, const Vector3& size, float topScale, const Color& color);
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color);
    // A flat disc facing up whose colour runs smoothly from `inner` at the centre to `outer` at
    // the rim (soft blob shadows: a transparent colour fading to nothing).
    void AddDisc(const Vector3& center, float radius, int sides, const Color& inner, const Color& outer);
    static constexpr int kDiscRings = 4;

    // backend bookkeeping
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;

private:
    // The same without the bounds: each public builder scans the vertices once, at its end.
    void AppendQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color);
    void AppendFrustum(const Vector3& center, const Vector3& size, float topScale, const Color& color);
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color);
    void PartAdded() {
        if (!deferBounds_) RecalculateBounds();
    }
    Bounds bounds_{};
    uint64_t version_ = 1;
    bool deferBounds_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace platform
