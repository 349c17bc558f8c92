#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {

class Mesh;

// The edges of a mesh where its look changes: where two faces meet at an angle or in other
// colours, and the open edges of its parts. Seen from a camera, those with a face turned toward
// it are the lines the smoothing blends across; the diagonals of flat quads and the seams of
// flat faces are left out, they change nothing on screen.
class MeshEdges {
public:
    struct Edge {
        Vector3 a, b;    // the mesh's own space
        Vector3 n0, n1;  // the faces' outward normals; n1 is zero on an open edge
    };

    // Appends the edges of `mesh` to `out`. The lists it works in are kept for the next mesh,
    // so once they have grown to the largest mesh nothing is allocated.
    void Build(const Mesh& mesh, std::vector<Edge>& out);
    void Reserve(size_t vertices);

    // An edge can be seen from `eye` (in the mesh's space) where one of its faces is turned to it.
    static bool Seen(const Edge& e, const Vector3& eye) {
        const Vector3 to = eye - e.a;
        return Vector3::Dot(e.n0, to) > 0 || Vector3::Dot(e.n1, to) > 0;
    }

private:
    struct Side {
        uint32_t lo, hi;  // welded corners
        uint32_t face;
    };
    struct Corner {
        long x, y, z;  // the place, rounded to the weld
        uint32_t vertex;
    };
    std::vector<Corner> order_;
    std::vector<uint32_t> corner_;
    std::vector<Vector3> normal_;
    std::vector<Side> sides_;
};

}  // namespace platform
