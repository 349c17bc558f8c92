// Generated parts must face outwards with clockwise-from-outside winding: the renderer culls
// the other side, so an inward face is a hole in the model.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Mesh.h"

using namespace platform;

namespace {

// One generated part, the point it is built around, and the call that builds it.
struct Case {
    const char* part;
    // Has to lie inside the part: the last check takes the direction from here to a face as
    // outwards, which holds for convex parts like these.
    Vector3 center;
    std::function<void(Mesh&)> build;
};

TEST(MeshWinding, EveryGeneratedFacePointsAwayFromItsPart) {
    const Case cases[] = {
        {"box",
         {1, 2, 3},
         [](Mesh& m) {
             m.AddBox({1, 2, 3}, {2, 1, 4}, Color::white());
         }},
        {"rotated box",
         {0, 0, 0},
         [](Mesh& m) {
             m.AddBox({}, {1, 2, 3}, Color::white(), Quaternion::Euler(30, 45, 10));
         }},
        {"frustum",
         {0, 1, 0},
         [](Mesh& m) {
             m.AddFrustum({0, 1, 0}, {2, 2, 2}, 0.6f, Color::white());
         }},
        {"cylinder along x", {0, 0, 0}, [](Mesh& m) { m.AddCylinder({}, 0.5f, 0.2f, 0, 12, Color::white()); }},
        {"cylinder along y",
         {0, 3, 0},
         [](Mesh& m) {
             m.AddCylinder({0, 3, 0}, 1, 2, 1, 8, Color::white());
         }},
        {"cylinder along z",
         {2, 0, 0},
         [](Mesh& m) {
             m.AddCylinder({2, 0, 0}, 0.3f, 0.1f, 2, 10, Color::white());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        Mesh mesh;
        c.build(mesh);
        // Without this, a part that generated nothing would skip the loop and pass.
        ASSERT_FALSE(mesh.indices.empty());
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Mesh::Vertex& a = mesh.vertices[mesh.indices[i]];
            const Mesh::Vertex& b = mesh.vertices[mesh.indices[i + 1]];
            const Mesh::Vertex& v = mesh.vertices[mesh.indices[i + 2]];
            // The cross product follows the winding: a (0,0,0), b (0,1,0), v (1,1,0) give
            // (0,0,-1), towards a viewer at negative z who sees the three turn clockwise.
            const Vector3 wound = Vector3::Cross(b.position - a.position, v.position - a.position).normalized();
            const Vector3 mid = (a.position + b.position + v.position) * (1.f / 3.f);
            // With a unit normal the dot product is the cosine of the angle between the two, so
            // 0.999 leaves under three degrees for float rounding.
            EXPECT_GT(Vector3::Dot(wound, a.normal), 0.999f)
                << "triangle " << i / 3 << ": normal disagrees with winding";
            EXPECT_GT(Vector3::Dot(wound, mid - c.center), 0.f) << "triangle " << i / 3 << " faces inwards";
        }
    }
}

}  // namespace
