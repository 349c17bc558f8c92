/*
 * Builds scenes with one object whose mesh is written inline as a list of generated parts, and
 * checks the limits on those parts. Faulty parts must raise a ContentError that gives the part's
 * index and field. Good ones must produce an exact number of vertices, up to the last cylinder
 * that fits under the limit.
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
        return R"({"objects": [{"name": "Car", "components": [{"type": "MeshRenderer", "mesh": {"parts": [)" + parts +
               "]}}]}]}";
    }
    // Commas go between the copies only, so the result can stand alone in the list or have another
    // part added after it.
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
    // The side count 4294967299 is 2^32 + 3 and would turn into a valid 3 if cut to 32 bits before
    // the check. In the last two cases the field is parts[21], counted from zero: the 22nd part,
    // the first to take the total past the limit.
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
        {R"({"cylinder": [1, "long"]})", "MeshRenderer.mesh.parts[0].cylinder", "expected numbers"},
        {R"({"box": [1, 1, 1], "at": [0, 1e39, 0]})", "MeshRenderer.mesh.parts[0].at", "out of range for a float"},
        // 12 vertices a side: 21 cylinders of 256 sides make 64512, 86 more sides pass 65536.
        {Parts(R"({"cylinder": [1, 1], "sides": 256})", 22), "MeshRenderer.mesh.parts[21]", "more than 65536 vertices"},
        {Parts(R"({"cylinder": [1, 1], "sides": 256})", 21) + R"(, {"cylinder": [1, 1], "sides": 86})",
         "MeshRenderer.mesh.parts[21]", "more than 65536 vertices"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the cases with many cylinders run to a very long text.
        SCOPED_TRACE(c.parts.substr(0, 80));
        Scene scene("Test", false);
        try {
            Content::BuildFromText(kLabel, WithParts(c.parts), scene);
            ADD_FAILURE() << "built without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), kLabel);
            EXPECT_EQ(e.object(), "Car");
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
    // A cylinder makes 12 vertices a side, so 3 sides give 36 and 256 give 3072. A box has 6 faces
    // of 2 triangles with 3 corners each, also 36. The last case makes 64512 + 85 * 12 = 65532,
    // and one more side would pass 65536.
    const Case cases[] = {
        {R"({"cylinder": [1, 1], "sides": 3, "axis": "x"})", 36},
        {R"({"cylinder": [1, 1]})", 144},  // 12 sides unless told
        {R"({"cylinder": [1, 1], "sides": 256})", 3072},
        {R"({"frustum": [1, 2, 1], "top": 0.5, "at": [0, 1, 0], "color": "#ff0000"})", 36},
        {R"({"box": [1, 1, 1], "rotation": [0, 45, 0]})", 36},
        {Parts(R"({"cylinder": [1, 1], "sides": 256})", 21) + R"(, {"cylinder": [1, 1], "sides": 85})", 65532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts.substr(0, 80));
        // Comes before the scene is made, and the scene ends with each pass, so no scene outlives
        // the engine it was built under.
        FreshEngine();  // meshes built afresh
        Scene scene("Test", false);
        Content::BuildFromText(kLabel, WithParts(c.parts), scene);
        const auto* renderer = scene.Find("Car")->GetComponent<MeshRenderer>();
        // Fatal, since the next line reads through both pointers.
        ASSERT_TRUE(renderer && renderer->mesh);
        EXPECT_EQ(renderer->mesh->vertices.size(), c.vertices);
    }
}

}  // namespace
