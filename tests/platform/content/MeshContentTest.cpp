/*
 * Checks the meshes that scene text can describe inline as a list of parts: boxes, cylinders,
 * frustums and discs. Each test wraps its parts in a scene with a single object, "Car", and builds
 * it with Content::BuildFromText. Parts outside the bounds must end in a ContentError that names
 * the exact part and field; parts within them must leave a mesh with a known number of vertices on
 * the MeshRenderer. The last test goes through a disc's triangles and vertices to check its
 * facing, fade and size.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/CoreTestKit.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

const char* const kLabel = "scenes/Test.json";

class MeshContentTest : public coretest::EngineTest {
protected:
    // A scene of one object whose renderer has an inline mesh of `parts`.
    static std::string WithParts(const std::string& parts) {
        // The parts go in as raw JSON, so they must already have commas between them.
        return R"({"objects": [{"name": "Car", "components": [{"type": "MeshRenderer", "mesh": {"parts": [)" + parts +
               "]}}]}]}";
    }
    // Repeats one part with commas between the copies and none at the ends, so more parts can be
    // appended after a further comma. A count of 0 gives an empty string.
    static std::string Parts(const std::string& part, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += (i ? "," : "") + part;
        return s;
    }
};

TEST_F(MeshContentTest, GeneratedMeshesOutsideTheirBoundsAreRefused) {
    struct Case {
        std::string parts;
        const char* field;
        const char* message;
    };
    // 4294967299 is 2^32 + 3: cut down to 32 bits it would become 3, a permitted number of sides,
    // so the range must be checked on the full value. Likewise 1e39 is a valid double but too
    // large for a float.
    const Case cases[] = {
        {R"({"cylinder": [1, 1], "sides": 2000000000})", "MeshRenderer.mesh.parts[0].sides",
         "from 3 to 256, got 2000000000"},
        {R"({"cylinder": [1, 1], "sides": 4294967299})", "MeshRenderer.mesh.parts[0].sides", "got 4294967299"},
        {R"({"cylinder": [1, 1], "sides": 2})", "MeshRenderer.mesh.parts[0].sides", "from 3 to 256, got 2"},
        {R"({"cylinder": [1, 1], "sides": "many"})", "MeshRenderer.mesh.parts[0].sides", "expected a whole number"},
        {R"({"cylinder": [1, 1], "sides": 12.5})", "MeshRenderer.mesh.parts[0].sides", "expected a whole number"},
        {R"({"frustum": [1, 1, 1], "top": "x"})", "MeshRenderer.mesh.parts[0].top", "expected a number"},
        {R"({"frustum": [1, 1, 1], "sides": 8})", "MeshRenderer.mesh.parts[0].sides", "unknown field for a frustum"},
        {R"({"box": [1, 1, 1], "colour": "#ff0000"})", "MeshRenderer.mesh.parts[0].colour", "unknown field for a box"},
        {R"({"box": [1, 1, 1], "cylinder": [1, 1]})", "MeshRenderer.mesh.parts[0]",
         "not both \"box\" and \"cylinder\""},
        {R"({"box": "big"})", "MeshRenderer.mesh.parts[0].box", "expected an array of 3 numbers"},
        {R"({"disc": 0})", "MeshRenderer.mesh.parts[0].disc", "radius is above 0"},
        {R"({"disc": 1, "axis": "y"})", "MeshRenderer.mesh.parts[0].axis", "unknown field for a disc"},
        {R"({"disc": 1, "edge": "grey"})", "MeshRenderer.mesh.parts[0].edge", "expected \"#rrggbb\""},
        {R"({"cylinder": [1, "long"]})", "MeshRenderer.mesh.parts[0].cylinder", "expected numbers"},
        {R"({"box": [1, 1, 1], "at": [0, 1e39, 0]})", "MeshRenderer.mesh.parts[0].at", "out of range for a float"},
        // 12 vertices a side: 21 cylinders of 256 sides make 64512, 86 more sides pass 65536.
        {Parts(R"({"cylinder": [1, 1], "sides": 256})", 22), "MeshRenderer.mesh.parts[21]", "more than 65536 vertices"},
        {Parts(R"({"cylinder": [1, 1], "sides": 256})", 21) + R"(, {"cylinder": [1, 1], "sides": 86})",
         "MeshRenderer.mesh.parts[21]", "more than 65536 vertices"},
    };
    for (const Case& c : cases) {
        // Shortened because the cases with 21 or more parts would flood the failure message.
        SCOPED_TRACE(c.parts.substr(0, 80));
        Scene scene("Test", false);
        try {
            Content::BuildFromText(kLabel, WithParts(c.parts), scene);
            ADD_FAILURE() << "built without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), kLabel);
            EXPECT_EQ(e.object(), "Car");
            // A fault in one value names that field, while going over the vertex limit names only
            // the part that crossed it: parts[21] is the 22nd.
            EXPECT_EQ(e.field(), c.field);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(MeshContentTest, MeshesWithinTheBoundsBuildTheirVertices) {
    struct Case {
        std::string parts;
        size_t vertices;
    };
    // A cylinder has 12 vertices a side: 3 sides give 36 and 256 give 3072. A disc of 8 sides has
    // 1 + 4 * 8 = 33. The last case comes as near the limit as whole sides allow: 64512 + 85 * 12
    // = 65532, where one side more would make 65544.
    const Case cases[] = {
        {R"({"cylinder": [1, 1], "sides": 3, "axis": "x"})", 36},
        {R"({"cylinder": [1, 1]})", 144},  // 12 sides unless told
        {R"({"cylinder": [1, 1], "sides": 256})", 3072},
        {R"({"frustum": [1, 2, 1], "top": 0.5, "at": [0, 1, 0], "color": "#ff0000"})", 36},
        {R"({"box": [1, 1, 1], "rotation": [0, 45, 0]})", 36},
        {R"({"disc": 1, "sides": 8})", 33},  // the centre and four rings
        {Parts(R"({"cylinder": [1, 1], "sides": 256})", 21) + R"(, {"cylinder": [1, 1], "sides": 85})", 65532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts.substr(0, 80));
        FreshEngine();  // meshes built afresh
        // Declared inside the loop, so each scene is gone before the next round replaces the
        // engine.
        Scene scene("Test", false);
        Content::BuildFromText(kLabel, WithParts(c.parts), scene);
        const auto* renderer = scene.Find("Car")->GetComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh);
        EXPECT_EQ(renderer->mesh->vertices.size(), c.vertices);
    }
}

TEST_F(MeshContentTest, DiscsFaceUpAndFadeFromTheirCentreToTheirRim) {
    Scene scene("Test", false);
    Content::BuildFromText(
        kLabel, WithParts(R"({"disc": 2, "sides": 6, "at": [0, 1, 0], "color": [0, 0, 0, 0.5], "edge": [0, 0, 0, 0]})"),
        scene);
    const auto* renderer = scene.Find("Car")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->mesh);
    const Mesh& mesh = *renderer->mesh;
    // The loop below reads three indices at a time and would run past the end if some were left
    // over.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Clockwise seen from above, as front faces are: never culled from a camera above it.
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                      c = mesh.vertices[mesh.indices[i + 2]].position;
        // For a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) the y of the product is 1, so the
        // triangle faces up. A triangle without area gives 0 and fails too.
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.f) << "triangle " << i / 3;
    }
    float lastAlpha = 1;
    // Below any real distance, so the centre vertex, at distance 0, already counts as the first
    // ring.
    float lastDistance = -1;
    for (const Mesh::Vertex& v : mesh.vertices) {
        EXPECT_FLOAT_EQ(v.position.y, 1.f);
        EXPECT_EQ(v.normal, Vector3::up());
        const float d = Vector3::Distance(v.position, Vector3(0, 1, 0));
        // The margin keeps rounding differences within a ring from passing for a new ring. The
        // comparison relies on the vertices being stored from the centre outwards.
        if (d > lastDistance + 1e-4f) {  // the next ring out: never more opaque than the one inside it
            EXPECT_LE(v.color.a, lastAlpha);
            lastAlpha = v.color.a;
            lastDistance = d;
        }
    }
    // The first vertex is the centre with the alpha of "color", and the last lies on the rim with
    // that of "edge".
    EXPECT_FLOAT_EQ(mesh.vertices.front().color.a, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices.back().color.a, 0.f);
    // Extents are half the size, so they equal the radius of 2. With 6 sides that holds only if
    // corners lie on the x axis; turned by 30 degrees the disc would reach just 1.73.
    EXPECT_NEAR(mesh.bounds().extents.x, 2.f, 1e-5f);
}

}  // namespace
