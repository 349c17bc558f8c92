/*
 * Checks how transforms turn local placement into world placement and back, through parents that
 * are moved, rotated and scaled. The expected numbers are worked out by hand for a parent turned
 * 90 degrees about y, where its +x points along world -z and its +z along world +x. Further tests
 * cover changing parents, reading Euler angles back and the order of children. Reads follow
 * straight after writes, with no engine frame between them, so a change has to show at once.
 */
#include <gtest/gtest.h>

#include "platform/core/CoreTestKit.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

using namespace platform;
using namespace coretest;

namespace {

class TransformTest : public EngineTest {};

// Compares each axis on its own with an absolute tolerance; what labels the failure when a test
// makes several checks.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "", float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

TEST_F(TransformTest, WorldAndLocalPositionThroughParents) {
    GameObject* grand = GameObject::Create("G");
    grand->transform().localPosition({0, 10, 0});
    GameObject* parent = GameObject::Create("P", &grand->transform());
    parent->transform().localPosition({1, 2, 3});
    parent->transform().localEulerAngles({0, 90, 0});  // +z turns towards +x, so +x turns to -z
    parent->transform().localScale({2, 2, 2});
    GameObject* child = GameObject::Create("C", &parent->transform());
    child->transform().localPosition({1, 0, 0});

    // The grandparent only shifts: (0, 10, 0) + (1, 2, 3). The child's local +x of 1 is doubled by
    // the scale and turned to world -z, so its z is 3 - 2 = 1.
    ExpectNear(parent->transform().position(), {1, 12, 3});
    ExpectNear(child->transform().position(), {1, 12, 1});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    child->transform().position({1, 12, 7});  // 4 along world +z is 2 along the parent's -x
    ExpectNear(child->transform().localPosition(), {-2, 0, 0});
    ExpectNear(parent->transform().InverseTransformPoint(child->transform().position()), {-2, 0, 0});

    // The grandparent has no rotation, so the move of 5 along x reaches the child unchanged: 1 + 5
    // = 6.
    grand->transform().Translate({5, 0, 0});
    ExpectNear(child->transform().position(), {6, 12, 7}, "children follow the parent");
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
    // Kept in the world, the child is (-10, 0, 5) from the parent. The 5 along world +z is -5
    // along the parent's x and the -10 along world x is its z; halved by the scale, that gives
    // (-2.5, 0, -5). Kept locally, 5 along the parent's +z becomes 10 along world +x, hence (20,
    // 0, 0).
    struct Case {
        bool worldPositionStays;
        Vector3 local, world;
    };
    // Child at world (0, 0, 5) before; new parent at (10, 0, 0), turned 90 about y, scale 2.
    const Case cases[] = {
        {true, {-2.5f, 0, -5}, {0, 0, 5}},
        {false, {0, 0, 5}, {20, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays);
        FreshEngine();
        GameObject* parent = GameObject::Create("P");
        parent->transform().localPosition({10, 0, 0});
        parent->transform().localEulerAngles({0, 90, 0});
        parent->transform().localScale({2, 2, 2});
        GameObject* child = GameObject::Create("C");
        child->transform().localPosition({0, 0, 5});
        child->transform().SetParent(&parent->transform(), c.worldPositionStays);
        EXPECT_EQ(child->transform().parent(), &parent->transform());
        ExpectNear(child->transform().localPosition(), c.local, "local");
        ExpectNear(child->transform().position(), c.world, "world");
        // Keeping the world placement covers rotation and scale too, so the child stays unturned
        // at size 1 under a parent of scale 2. Otherwise it takes on the parent's rotation.
        if (c.worldPositionStays) {
            EXPECT_LT(Quaternion::Angle(child->transform().rotation(), Quaternion::identity()), 0.01f);
            ExpectNear(child->transform().lossyScale(), {1, 1, 1});
        } else {
            EXPECT_LT(Quaternion::Angle(child->transform().rotation(), parent->transform().rotation()), 0.01f);
        }
        // And back out to the root.
        child->transform().SetParent(nullptr, true);
        // Leaving with worldPositionStays keeps the child where it now is, whichever way it
        // joined.
        ExpectNear(child->transform().position(), c.world, "unparented");
        EXPECT_EQ(parent->transform().childCount(), 0);
    }
}

TEST_F(TransformTest, EulerAnglesReadBackAsSet) {
    struct Case {
        Vector3 set, read;
    };
    // Each angle reads back wrapped into [0, 360): -90 as 270, 370 as 10, 720 as 0. At a pitch of
    // 90 yaw and roll turn about the same axis, so many triples give one rotation; {90, 180, 0}
    // checks that the one that was set comes back.
    const Case cases[] = {
        {{270, 0, 0}, {270, 0, 0}},   {{0, 350, 0}, {0, 350, 0}},  {{-90, 0, 0}, {270, 0, 0}},
        {{0, -10, 0}, {0, 350, 0}},   {{370, 0, 720}, {10, 0, 0}}, {{30, 45, 60}, {30, 45, 60}},
        {{90, 180, 0}, {90, 180, 0}},
    };
    GameObject* parent = GameObject::Create("P");  // unrotated: world reads as local
    GameObject* go = GameObject::Create("A", &parent->transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
        go->transform().localEulerAngles(c.set);
        EXPECT_EQ(go->transform().localEulerAngles(), c.read);
        EXPECT_EQ(go->transform().eulerAngles(), c.read);
        // The same angles through the world setter, which has to agree with the local one under an
        // unrotated parent.
        go->transform().eulerAngles(c.set);
        EXPECT_EQ(go->transform().eulerAngles(), c.read);
        EXPECT_LT(Quaternion::Angle(go->transform().rotation(), Quaternion::Euler(c.set)), 0.01f);
        // Moving under another unrotated parent and back keeps the exact angles.
        go->transform().SetParent(nullptr, true);
        EXPECT_EQ(go->transform().eulerAngles(), c.read);
        go->transform().SetParent(&parent->transform(), true);
        EXPECT_EQ(go->transform().localEulerAngles(), c.read);
    }
    // A rotation given another way reads back through the quaternion, still in [0, 360).
    go->transform().rotation(Quaternion::AngleAxis(-30, Vector3::up()));
    // -30 about y reads as 330. The tolerance is wider here because the angles are computed from
    // the quaternion.
    ExpectNear(go->transform().eulerAngles(), {0, 330, 0}, "quaternion", 1e-3f);
}

}  // namespace

namespace {

// Children keep their order through leaving and joining, below and beyond the few kept inline.
TEST_F(TransformTest, ChildrenKeepTheirOrderAsTheyComeAndGo) {
    GameObject* parent = GameObject::Create("P");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 7; ++i) kids.push_back(GameObject::Create(std::to_string(i), &parent->transform()));
    // Joins the names in child order, read anew on each call, so one string shows both membership
    // and order.
    auto names = [&] {
        std::string s;
        for (const Transform* c : parent->transform().children()) s += c->gameObject().name;
        return s;
    };
    EXPECT_EQ(names(), "0123456");
    // Taking out two from the middle must close the gaps without moving the last child into them.
    kids[1]->transform().SetParent(nullptr, true);
    kids[5]->transform().SetParent(nullptr, true);
    EXPECT_EQ(names(), "02346");
    // A child that returns joins at the end, not at its old place.
    kids[1]->transform().SetParent(&parent->transform(), true);
    EXPECT_EQ(names(), "023461");
    // No frame runs before the check: Destroy takes the child out of its parent's list at once.
    Destroy(kids[0]);
    EXPECT_EQ(names(), "23461");
    EXPECT_EQ(parent->transform().childCount(), 5);
    // The list is now 2, 3, 4, 6, 1, so index 4 is the child that left and came back.
    EXPECT_EQ(parent->transform().GetChild(4), &kids[1]->transform());
    EXPECT_EQ(parent->transform().Find("6"), &kids[6]->transform());
}

}  // namespace
