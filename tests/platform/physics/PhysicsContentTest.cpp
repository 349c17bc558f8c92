/*
 * Builds scenes from JSON text and checks the physics components that result. Objects loaded into
 * a scene that is not live stay out of the Bullet world and serve as templates; Instantiate makes
 * copies that take part in the simulation. The first test follows that path from text to a resting
 * body, the second feeds in broken settings and expects a ContentError that names the file, object
 * and field.
 */
#include "PhysicsTestKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/MeshCollider.h"

namespace physicstest {
namespace {

using platform::Content;
using platform::ContentError;
using platform::GameObject;
using platform::Rigidbody;
using platform::RigidbodyConstraints;
using platform::Scene;

using PhysicsContentTest = PhysicsTest;

// The car as a template would write it: a hull from its own mesh, a kinematic body.
constexpr const char* kCar = R"({"objects": [{
    "name": "Car", "tag": "Player", "layer": 3, "position": [0, 4, 0],
    "components": [
        {"type": "MeshRenderer", "mesh": {"parts": [{"box": [1, 0.5, 2], "at": [0, 0.25, 0], "color": "#ff0000"}]}},
        {"type": "MeshCollider"},
        {"type": "Rigidbody", "mass": 2.5, "drag": 0.1, "useGravity": true, "isKinematic": true,
         "constraints": "FreezeRotation"}
    ]
}, {
    "name": "Road", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [4, 1, 10], "center": [0, 0, 1]}]
}, {
    "name": "Coin", "position": [0, 1, 3],
    "components": [{"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]
}]})";

TEST_F(PhysicsContentTest, ComponentsLoadFromContentAndWorkWhenCloned) {
    Scene store("templates", false);  // not live: nothing joins the world while loading
    Content::BuildFromText("test.json", kCar, store);
    EXPECT_EQ(platform::BulletWorld::Get().ObjectCount(), 0u);
    GameObject* car = store.Find("Car");
    ASSERT_NE(car, nullptr);
    const Rigidbody* rb = car->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2.5f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    // The JSON leaves convex out, so this checks the value a loaded MeshCollider has by default.
    EXPECT_TRUE(car->GetComponent<platform::MeshCollider>()->convex);

    // Clones join the world on their own; the kinematic car stays put until it is let go.
    GameObject* road = platform::Instantiate(*store.Find("Road"));
    GameObject* clone = platform::Instantiate(*car, {0, 4, 0}, platform::Quaternion::identity());
    Frames(10);
    // Gravity is on for this body, so an unchanged 4 shows that being kinematic overrides it.
    EXPECT_EQ(clone->transform().position().y, 4);
    clone->GetComponent<Rigidbody>()->isKinematic(false);
    Frames(120);
    // The mesh box is centred at 0.25 and 0.5 high, so its bottom is at the origin. The road's top
    // is -0.5 + 0.5 = 0, so the origin comes to rest near 0.
    EXPECT_NEAR(clone->transform().position().y, 0, 0.03f);  // the hull's bottom on the road
    // These are the two clones; the templates in the store still do not count, and the coin was
    // not cloned.
    EXPECT_EQ(platform::BulletWorld::Get().ObjectCount(), 2u);
    EXPECT_NE(road, nullptr);
}

TEST_F(PhysicsContentTest, RejectsBrokenSettingsAtLoad) {
    struct Case {
        const char* component;
        const char* field;
    };
    const Case cases[] = {
        {R"({"type": "Rigidbody", "mass": 0})", "mass"},
        {R"({"type": "Rigidbody", "constraints": "FreezeEverything"})", "constraints"},
        {R"({"type": "MeshCollider", "convex": false})", "convex"},
        {R"({"type": "BoxCollider", "size": [1, -1, 1]})", "size"},
        {R"({"type": "SphereCollider", "radius": -0.5})", "radius"},
        {R"({"type": "BoxCollider", "extent": [1, 1, 1]})", "extent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Scene scratch("scratch", false);
        // The tail closes the components array, the object, the objects array and the root, so the
        // text is well-formed JSON and just the setting is left to reject.
        const std::string text =
            std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}";
        try {
            Content::BuildFromText("broken.json", text, scratch);
            // Reached when the load did not throw; without it an accepted setting would pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "broken.json");
            EXPECT_EQ(e.object(), "Thing");
            EXPECT_NE(e.field().find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace physicstest
