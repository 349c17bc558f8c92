/*
 * Drops bodies onto static geometry and reads the height at which they stop, which shows the size
 * and place of the shape a collider really has. The tests are tables: a case starts a fresh
 * engine, places the static object, builds the falling one, runs enough 1/60 s frames to settle,
 * then compares y with a height worked out by hand. A shape that is missing or ignored shows up as
 * a body far below zero.
 */
#include <functional>
#include <memory>

#include "PhysicsTestKit.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

namespace physicstest {
namespace {

using platform::GameObject;
using platform::Mesh;
using platform::MeshPtr;
using platform::MeshRenderer;
using platform::Physics;

using PhysicsColliderTest = PhysicsTest;

MeshPtr BoxMesh(const Vector3& center, const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->AddBox(center, size, platform::Color{1, 1, 1, 1});
    return mesh;
}

// A flat static ground whose top is at y = 0.
void Ground(int layer = 0) {
    auto* ground = PhysicsTest::Object("Ground", {0, -0.5f, 0}, layer);
    PhysicsTest::AddBox(ground, {20, 1, 20});
}

TEST_F(PhysicsColliderTest, BodiesRestOnTheirShape) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> shape;
        Vector3 scale;
        float restY;  // where the object's origin comes to rest
        float tolerance;
    };
    const Case cases[] = {
        {"box",
         [](GameObject* go) {
             AddBox(go, {1, 2, 1});
         },
         {1, 1, 1},
         1,
         0.01f},
        {"box with an offset centre, scaled",
         [](GameObject* go) {
             auto* box = AddBox(go, {1, 1, 1});
             // The centre offset scales with the object: the bottom is (0.5 - 0.5) * 2 = 0, so the
             // origin itself ends on the ground. An unscaled offset would rest at 0.5 instead.
             box->center = {0, 0.5f, 0};
         },
         {2, 2, 2},
         0,
         0.01f},
        {"sphere, radius grows with the largest scale axis",
         [](GameObject* go) { go->AddComponent<platform::SphereCollider>()->radius = 0.5f; },
         {1, 3, 1},
         1.5f,
         0.01f},
        // The car's case: the hull of its mesh, bottom 0.2 below the origin. Hulls are rounded
        // outwards by a small margin.
        {"convex hull of the renderer's mesh",
         [](GameObject* go) {
             // The collider is given no sharedMesh, so the hull has to come from the renderer. Its
             // bottom is 0.3 - 0.5 = -0.2, hence the resting height of 0.2.
             go->AddComponent<MeshRenderer>()->mesh = BoxMesh({0, 0.3f, 0}, {1, 1, 2});
             go->AddComponent<platform::MeshCollider>();
         },
         {1, 1, 1},
         0.2f,
         0.03f},
        {"convex hull of a shared mesh",
         [](GameObject* go) {
             go->AddComponent<platform::MeshCollider>()->sharedMesh = BoxMesh({0, 0.3f, 0}, {1, 1, 2});
         },
         {1, 1, 1},
         0.2f,
         0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        Ground();
        auto* go = Object("Body", {0, 3, 0});
        go->transform().localScale(c.scale);
        c.shape(go);
        // Frozen rotation keeps the body from tipping or rolling, so its height depends on the
        // shape alone.
        AddBody(go)->freezeRotation(true);
        Frames(150);
        EXPECT_NEAR(go->transform().position().y, c.restY, c.tolerance);
        // Height alone could match in passing; a speed near zero shows that the body has stopped.
        EXPECT_NEAR(go->GetComponent<platform::Rigidbody>()->velocity().y, 0, 0.05f);
    }
}

TEST_F(PhysicsColliderTest, BoxLeftAtZeroSizeTakesTheMeshBounds) {
    struct Case {
        const char* name;
        float scale;
        // The probe is 0.2 wide, so at 0.9 it spans 0.8 to 1.0 and lands on a platform reaching x
        // = 1, while at 1.15 it starts at 1.05 and misses.
        float probeX;  // where a small box is dropped
        bool lands;
        bool meshLater;  // the mesh arrives after the collider is enabled
    };
    const Case cases[] = {
        {"inside the bounds", 1, 0.9f, true, false},
        {"beside the bounds", 1, 1.15f, false, false},
        {"bounds scale with the object", 2, 1.9f, true, false},
        {"a mesh assigned later is picked up", 1, 0.9f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        // 2 wide, 1 high (from 0 to 1), 4 deep, in the mesh's own space.
        auto* platformBox = Object("Platform", {0, 0, 0});
        platformBox->transform().localScale({c.scale, c.scale, c.scale});
        auto* renderer = platformBox->AddComponent<MeshRenderer>();
        if (!c.meshLater) renderer->mesh = BoxMesh({0, 0.5f, 0}, {2, 1, 4});
        AddBox(platformBox, Vector3::zero());
        // In the late case this frame runs the enabled collider while there is no mesh yet, so the
        // later assignment must be noticed without any call on the collider.
        Frames(1);
        if (c.meshLater) renderer->mesh = BoxMesh({0, 0.5f, 0}, {2, 1, 4});

        auto* probe = Object("Probe", {c.probeX, 4, 0});
        AddBox(probe, {0.2f, 0.2f, 0.2f});
        AddBody(probe)->freezeRotation(true);
        Frames(120);
        const float y = probe->transform().position().y;
        if (c.lands) {
            // The platform's top plus the probe's half height: 1.1, or 2.1 at scale 2.
            EXPECT_NEAR(y, c.scale * 1 + 0.1f, 0.01f);
        } else {
            EXPECT_LT(y, -1);
        }
    }
}

TEST_F(PhysicsColliderTest, IgnoredLayersDoNotCollide) {
    struct Case {
        const char* name;
        bool ignoreBefore;
        bool ignoreAfterLanding;
        bool fallsThrough;
    };
    const Case cases[] = {
        {"layers that collide", false, false, false},
        {"ignored layers", true, false, true},
        {"ignored once resting", false, true, true},
    };
    const int kFalling = 8, kRoad = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        // The third case has to land first, so FreshEngine must drop the ignore set by the second.
        if (c.ignoreBefore) Physics::IgnoreLayerCollision(kFalling, kRoad);
        Ground(kRoad);
        auto* go = Object("Falling", {0, 2, 0}, kFalling);
        AddBox(go, {1, 1, 1});
        AddBody(go);
        Frames(60);
        if (c.ignoreAfterLanding) {
            EXPECT_NEAR(go->transform().position().y, 0.5f, 0.01f);
            // The body is already in contact here; once that contact is gone, 60 more frames drop
            // it about 5 units.
            Physics::IgnoreLayerCollision(kFalling, kRoad);
            Frames(60);
        }
        // Asked with the layers swapped: the setting holds for the pair in either order.
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kRoad, kFalling) == (c.ignoreBefore || c.ignoreAfterLanding));
        if (c.fallsThrough) {
            EXPECT_LT(go->transform().position().y, -1);
        } else {
            EXPECT_NEAR(go->transform().position().y, 0.5f, 0.01f);
        }
    }
}

}  // namespace
}  // namespace physicstest
