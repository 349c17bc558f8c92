/*
 * Compares simulated motion with closed formulas, so that speed and place after n steps of 1/60 s
 * are predicted in numbers for free fall, forces, torque, teleports and kinematic pushes. A test
 * changes a body between frames, steps the engine, then reads the transform and velocities back.
 * Gravity is switched off where it would blur the quantity being measured. The last test replays a
 * whole collision and demands identical floats.
 */
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/math/Quaternion.h"

namespace physicstest {
namespace {

using platform::ForceMode;
using platform::Physics;
using platform::Quaternion;
using platform::Rigidbody;

using PhysicsBodyTest = PhysicsTest;

// Bullet integrates semi-implicitly (velocity first, then position), so after n steps from rest
// a body has fallen g dt^2 n (n + 1) / 2: the continuous g t^2 / 2 plus g dt t / 2.
float FallenAfter(int n, float g) { return g * kDt * kDt * static_cast<float>(n * (n + 1)) / 2; }

TEST_F(PhysicsBodyTest, FallsUnderGravity) {
    struct Case {
        const char* name;
        Vector3 gravity;
        bool useGravity;
        float expectedG;  // downward acceleration the body should see
    };
    const Case cases[] = {
        {"default gravity", {0, -9.81f, 0}, true, 9.81f},
        {"weaker gravity", {0, -2, 0}, true, 2},
        {"gravity off for this body", {0, -9.81f, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        Physics::gravity(c.gravity);
        auto* go = Object("Body", {1, 10, -2});
        AddBox(go, {1, 1, 1});
        AddBody(go, false, c.useGravity);
        const int n = 60;
        Frames(n);
        const Vector3 p = go->transform().position();
        const float t = n * kDt;
        // With g = 9.81 and n = 60 the stepped fall is 9.81 / 3600 * 1830 = 4.987, so y ends near
        // 5.013.
        EXPECT_NEAR(p.y, 10 - FallenAfter(n, c.expectedG), 1e-3f);
        // The continuous law gives 4.905; the tolerance is the gap of about 0.082 that stepping
        // adds, plus rounding.
        EXPECT_NEAR(p.y, 10 - c.expectedG * t * t / 2, c.expectedG * kDt * t / 2 + 1e-3f);
        EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity().y, -c.expectedG * t, 1e-3f);
        EXPECT_EQ(p.x, 1);
        EXPECT_EQ(p.z, -2);
    }
}

TEST_F(PhysicsBodyTest, BecomingKinematicZeroesVelocityAndStopsTheFall) {
    auto* go = Object("Body", {0, 0, 0});
    AddBox(go, {1, 1, 1});
    Rigidbody* rb = AddBody(go);
    rb->angularVelocity({0, 2, 0});
    Frames(30);
    // Thirty steps give about -4.905; without this speed the zeroes checked below would prove
    // nothing.
    ASSERT_LT(rb->velocity().y, -4);

    rb->isKinematic(true);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
    rb->velocity({0, -5, 0});  // a kinematic body does not take velocities
    // The push must be dropped, not stored: after the switch back the body is expected to start
    // from zero.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    const Vector3 frozen = go->transform().position();
    const Quaternion frozenRotation = go->transform().rotation();
    Frames(30);
    EXPECT_EQ(go->transform().position(), frozen);
    EXPECT_EQ(go->transform().rotation(), frozenRotation);
    EXPECT_EQ(rb->velocity(), Vector3::zero());

    // Dynamic again: it falls from rest, not with the speed it had before.
    rb->isKinematic(false);
    // One step from rest gives -9.81 / 60 = -0.1635 and a drop of 0.0027. A speed kept from before
    // would show as about -5.
    Frames(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kDt, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, frozen.y - FallenAfter(1, 9.81f), 1e-5f);
}

TEST_F(PhysicsBodyTest, ForcesChangeVelocityByMass) {
    struct Case {
        const char* name;
        ForceMode mode;
        Vector3 push;
        float mass;
        bool immediate;    // visible in velocity() before the step
        Vector3 velocity;  // after one step
    };
    const Case cases[] = {
        {"impulse: J / m", ForceMode::Impulse, {3, 0, -1}, 2, true, {1.5f, 0, -0.5f}},
        {"velocity change ignores mass", ForceMode::VelocityChange, {3, 0, -1}, 2, true, {3, 0, -1}},
        {"force: F / m over one step", ForceMode::Force, {120, 0, 0}, 4, false, {120.f / 4 * kDt, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        auto* go = Object("Body", {0, 5, 0});
        AddBox(go, {1, 1, 1});
        // Gravity is off, so the push is the sole source of velocity and the first frame leaves
        // the body at rest at y = 5.
        Rigidbody* rb = AddBody(go, false, false);
        rb->mass = c.mass;
        Frames(1);
        rb->AddForce(c.push, c.mode);
        // An impulse or velocity change alters velocity() at once, while a force waits for the
        // step: 120 / 4 / 60 = 0.5.
        if (c.immediate) {
            EXPECT_LT(Vector3::Distance(rb->velocity(), c.velocity), 1e-5f);
        }
        Frames(1);
        EXPECT_LT(Vector3::Distance(rb->velocity(), c.velocity), 1e-5f);
        EXPECT_LT(Vector3::Distance(go->transform().position(), Vector3{0, 5, 0} + c.velocity * kDt), 1e-5f);
        // A force lasts one step; the velocity it left stays.
        Frames(1);
        EXPECT_LT(Vector3::Distance(rb->velocity(), c.velocity), 1e-5f);
    }
}

TEST_F(PhysicsBodyTest, TorqueAddedOnceActsForOneStep) {
    auto* go = Object("Body", {0, 5, 0});
    AddBox(go, {1, 1, 1});  // unit cube of mass 1: inertia 1/6 about each axis
    Rigidbody* rb = AddBody(go, false, false);
    // Drag would take away part of the spin and break the comparison with 5 rad/s.
    rb->angularDrag = 0;
    Frames(1);
    rb->AddTorque({0, 0, 50});
    EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
    Frames(1);
    const float spin = 50 * 6 * kDt;  // 5 rad/s
    EXPECT_NEAR(rb->angularVelocity().z, spin, 1e-3f);
    Frames(1);
    EXPECT_NEAR(rb->angularVelocity().z, spin, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-5f);
    // The body turns in the step that takes the torque and again in the next: 2 * 5 / 60 rad,
    // about 9.55 degrees.
    const float turned = 2 * spin * kDt * 180 / 3.14159265f;
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), go->transform().rotation()), turned, 0.05f);
    EXPECT_NEAR(go->transform().position().y, 5, 1e-5f);  // turning about its centre
}

TEST_F(PhysicsBodyTest, TransformSetByCodeTeleportsADynamicBody) {
    auto* go = Object("Body", {0, 10, 0});
    Rigidbody* rb = AddBody(go);
    Frames(10);
    const float speed = rb->velocity().y;
    go->transform().position({4, 50, 0});
    Frames(1);
    EXPECT_NEAR(go->transform().position().x, 4, 1e-5f);
    // The teleport keeps the speed: -1.635 from ten steps becomes -1.7985 in the next, so y ends
    // at about 49.97.
    EXPECT_NEAR(go->transform().position().y, 50 + (speed - 9.81f * kDt) * kDt, 1e-4f);
}

TEST_F(PhysicsBodyTest, KinematicMovePositionPushesDynamicBodies) {
    auto* paddle = Object("Paddle", {0, 0, 0});
    AddBox(paddle, {1, 1, 1});
    Rigidbody* kinematic = AddBody(paddle, true);
    auto* ball = Object("Ball", {2, 0, 0});
    AddBox(ball, {1, 1, 1});
    Rigidbody* pushed = AddBody(ball, false, false);
    for (int i = 1; i <= 30; ++i) {
        // At 0.1 per frame the paddle moves 6 units per second. The faces meet when it reaches x =
        // 1; from then on the ball has to be pushed along.
        kinematic->MovePosition({0.1f * static_cast<float>(i), 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(paddle->transform().position().x, 3, 1e-5f);
    // With the paddle at 3 its face is at 3.5, and the ball's half width is 0.5, so touching means
    // 4; the limit leaves room for a slight overlap.
    EXPECT_GT(ball->transform().position().x, 3.9f);  // kept ahead of the paddle's face
    EXPECT_GT(pushed->velocity().x, 1);
    EXPECT_EQ(kinematic->velocity(), Vector3::zero());
}

// Identical runs give identical results, also after the world has held other objects.
TEST_F(PhysicsBodyTest, RunsAreReproducible) {
    auto run = [this](bool decoy) {
        FreshEngine();
        if (decoy) {
            auto* other = Object("Decoy", {5, 0, 5});
            AddBox(other, {3, 1, 3});
            AddBody(other);
            Frames(20);
            // Bullet solves contacts one after another, so an order left over from removed objects
            // could change the last digits of a result.
            UnloadScene();  // the same world, emptied
        }
        auto* ground = Object("Ground", {0, -0.5f, 0});
        AddBox(ground, {20, 1, 20});
        auto* a = Object("A", {0, 3, 0});
        a->transform().eulerAngles({10, 20, 30});
        AddBox(a, {1, 0.5f, 2});
        Rigidbody* ra = AddBody(a);
        auto* b = Object("B", {0.3f, 5, 0.2f});
        AddBox(b, {1, 1, 1});
        AddBody(b);
        Frames(5);
        ra->AddTorque({0, 0, 50});
        ra->AddForce({2, 0, 1}, ForceMode::Impulse);
        Frames(115);
        std::vector<float> out;
        for (auto* go : {a, b}) {
            const Vector3 p = go->transform().position();
            const Quaternion q = go->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> first = run(false);
    // Compares 14 floats with no tolerance: position and rotation of A, then of B. That makes
    // first[1] below the height of A.
    EXPECT_EQ(run(true), first);
    EXPECT_EQ(run(false), first);
    EXPECT_GT(first[1], 0);  // the box came to rest on the ground, not through it
}

}  // namespace
}  // namespace physicstest
