// The smoothing blends across the edges where a mesh's look changes: what counts as one, and
// which of them a camera sees.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/MeshEdges.h"

using namespace platform;

namespace {

int SeenFrom(const std::vector<MeshEdges::Edge>& edges, const Vector3& eye) {
    int n = 0;
    for (const auto& e : edges) n += MeshEdges::Seen(e, eye) ? 1 : 0;
    return n;
}

TEST(MeshEdges, KeepsCreasesAndOpenEdgesButNotTheSeamsOfFlatFaces) {
    struct Case {
        const char* mesh;
        std::function<void(Mesh&)> build;
        size_t edges;
        std::vector<std::pair<Vector3, int>> seen;  // from where, how many
    };
    const Case cases[] = {
        // The diagonals of its six faces are no edges; one face turned to the eye shows its
        // four, three faces show nine.
        {"box",
         [](Mesh& m) {
             m.AddBox({}, {2, 2, 2}, Color::white());
         },
         12,
         {{{0, 0, -10}, 4}, {{10, 10, -10}, 9}, {{0, 0, 0.5f}, 0}}},
        // Its caps are fans from the middle: their spokes are seams too.
        {"cylinder", [](Mesh& m) { m.AddCylinder({}, 1, 2, 1, 8, Color::white()); }, 24, {}},
        // A quad alone is all open edge, seen from its front only.
        {"quad",
         [](Mesh& m) {
             m.AddQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, Color::white());
         },
         4,
         {{{0.5f, 0.5f, -3}, 4}, {{0.5f, 0.5f, 3}, 0}}},
        // The same two triangles in two colours: the diagonal between them shows.
        {"two-colour quad",
         [](Mesh& m) {
             m.AddQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, Color::white());
             m.vertices[3].color = m.vertices[4].color = m.vertices[5].color = Color::red();
         },
         5,
         {}},
        // A colour running smoothly from the middle out shows no ring, only the open rim.
        {"soft disc",
         [](Mesh& m) { m.AddDisc({}, 1, 8, Color(0, 0, 0, 0.5f), Color(0, 0, 0, 0)); },
         8,
         {{{0, 5, 0}, 8}}},
    };
    MeshEdges builder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        Mesh mesh;
        c.build(mesh);
        std::vector<MeshEdges::Edge> edges;
        builder.Build(mesh, edges);
        EXPECT_EQ(edges.size(), c.edges);
        for (const auto& [eye, n] : c.seen) EXPECT_EQ(SeenFrom(edges, eye), n) << eye.x << "," << eye.y << "," << eye.z;
    }
}

// Edges are appended, so the renderer keeps every mesh's in one list.
TEST(MeshEdges, AppendsToWhatIsThere) {
    Mesh a, b;
    a.AddBox({}, {1, 1, 1}, Color::white());
    b.AddQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, Color::white());
    MeshEdges builder;
    std::vector<MeshEdges::Edge> edges;
    builder.Build(a, edges);
    builder.Build(b, edges);
    ASSERT_EQ(edges.size(), 16u);
    EXPECT_EQ(edges[12].n1.sqrMagnitude(), 0.f) << "the quad's are open";
    EXPECT_GT(edges[0].n1.sqrMagnitude(), 0.5f) << "the box's have two faces";
}

}  // namespace
