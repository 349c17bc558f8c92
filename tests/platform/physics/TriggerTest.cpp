#include <memory>

#include "PhysicsTestKit.h"
#include "platform/core/Ref.h"
#include "platform/physics/MeshCollider.h"

namespace physicstest {
namespace {

using platform::GameObject;
using platform::Physics;
using platform::Ref;

using PhysicsTriggerTest = PhysicsTest;

enum class Mover { KinematicBody, KinematicHull, DynamicBody, NoBody };

// The player's car, tagged "Player", 1 x 1 x 1, moved by setting its transform.
GameObject* Car(Mover mover, const Vector3& at, int layer = 0) {
    auto* car = PhysicsTest::Object("Car", at, layer, "Player");
    if (mover == Mover::KinematicHull) {
        auto mesh = std::make_shared<platform::Mesh>();
        mesh->AddBox(Vector3::zero(), {1, 1, 1}, platform::Color{1, 1, 1});
        car->AddComponent<platform::MeshCollider>()->sharedMesh = mesh;
    } else {
        PhysicsTest::AddBox(car, {1, 1, 1});
    }
    if (mover != Mover::NoBody) PhysicsTest::AddBody(car, mover != Mover::DynamicBody, false);
    PhysicsTest::AddLog(car);
    return car;
}

GameObject* Coin(const std::string& name, const Vector3& at, int layer = 0) {
    auto* coin = PhysicsTest::Object(name, at, layer, "Coin");
    PhysicsTest::AddBox(coin, {1, 1, 1}, true);
    PhysicsTest::AddLog(coin);
    return coin;
}

TEST_F(PhysicsTriggerTest, ReportsOneEntryPerEntry) {
    // Whatever moves the car, and even with no body at all (a falling road meeting the object
    // resetter), entering is reported once on both sides, the trigger's first.
    for (Mover mover : {Mover::KinematicBody, Mover::KinematicHull, Mover::DynamicBody, Mover::NoBody}) {
        SCOPED_TRACE(static_cast<int>(mover));
        FreshEngine();
        GameObject* coin = Coin("Coin", {0, 0, 0});
        coin->transform().eulerAngles({0, 45, 0});  // a diamond seen from above, |x| + |z| <= 0.707
        GameObject* car = Car(mover, {-3, 0, 0});
        Frames(2);
        EXPECT_EQ(TakeLog(), Lines{});

        // The car's corner 0.018 short of the coin's face: bounding boxes overlap and a hull
        // pair gets contact points within Bullet's contact distance, but nothing touches.
        car->transform().position({-0.866f, 0, -0.866f});
        Frames(2);
        EXPECT_EQ(TakeLog(), Lines{});

        car->transform().position({-0.6f, 0, 0});
        Frames(1);
        EXPECT_EQ(TakeLog(), (Lines{"Coin:Player", "Car:Coin"}));

        for (float x : {-0.3f, 0.f, 0.4f, 0.4f, 0.4f}) {  // staying inside, moving or not
            car->transform().position({x, 0, 0});
            Frames(1);
        }
        EXPECT_EQ(TakeLog(), Lines{});

        car->transform().position({3, 0, 0});
        Frames(3);
        EXPECT_EQ(TakeLog(), Lines{});

        car->transform().position({0.5f, 0.2f, 0});
        Frames(2);
        EXPECT_EQ(TakeLog(), (Lines{"Coin:Player", "Car:Coin"}));

        // Switched off and on while overlapping: it left, so it enters again.
        coin->SetActive(false);
        Frames(1);
        coin->SetActive(true);
        Frames(1);
        EXPECT_EQ(TakeLog(), (Lines{"Coin:Player", "Car:Coin"}));
    }
}

TEST_F(PhysicsTriggerTest, DynamicBodyFallsThroughATriggerAndEntersOnce) {
    auto* slab = Object("Slab", {0, 0, 0}, 0, "Resetter");
    AddBox(slab, {10, 1, 10}, true);
    AddLog(slab);
    auto* ball = Object("Ball", {0, 3, 0}, 0, "Player");
    AddBox(ball, {0.5f, 0.5f, 0.5f});
    auto* rb = AddBody(ball);
    AddLog(ball);
    const int n = 60;
    Frames(n);
    EXPECT_EQ(TakeLog(), (Lines{"Slab:Player", "Ball:Resetter"}));
    EXPECT_NEAR(rb->velocity().y, -9.81f * n * kDt, 1e-3f);  // never slowed down by the trigger
}

TEST_F(PhysicsTriggerTest, ObjectSwitchedOffDuringDeliveryGetsNoFurtherCall) {
    // Side by side, apart from each other, both under the car once it arrives.
    GameObject* a = Coin("A", {-0.6f, 0, 0});
    GameObject* b = Coin("B", {0.6f, 0, 0});
    Ref<GameObject> refB = b;
    // Collected: A switches itself off (as a coin does) and B too; A's second listener, B, and
    // the car's side of both pairs hear nothing more in this step.
    a->GetComponent<TriggerLog>()->onEnter = [refB](TriggerLog& self, platform::Collider&) {
        self.gameObject().SetActive(false);
        if (GameObject* other = refB.get()) other->SetActive(false);
    };
    AddLog(a);
    GameObject* car = Car(Mover::KinematicBody, {5, 0, 0});
    Frames(1);
    car->transform().position({0, 0, 0});
    Frames(1);
    EXPECT_EQ(TakeLog(), Lines{"A:Player"});
    Frames(2);
    EXPECT_EQ(TakeLog(), Lines{});

    // Back in the pool and handed out where the car still is: a fresh entry.
    b->SetActive(true);
    Frames(1);
    EXPECT_EQ(TakeLog(), (Lines{"B:Player", "Car:Coin"}));
}

TEST_F(PhysicsTriggerTest, DestroyDuringEntryIsSafe) {
    struct Case {
        const char* name;
        bool destroySelf;
        bool destroyOther;
    };
    const Case cases[] = {
        {"the trigger destroys itself", true, false},
        {"the trigger destroys the entering object", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        GameObject* coin = Coin("Coin", {0, 0, 0});
        AddLog(coin);  // a second listener, which must not hear of a pair that is gone
        coin->GetComponent<TriggerLog>()->onEnter = [c](TriggerLog& self, platform::Collider& other) {
            if (c.destroyOther) platform::Destroy(&other.gameObject());
            if (c.destroySelf) platform::Destroy(&self.gameObject());
        };
        GameObject* car = Car(Mover::DynamicBody, {5, 0, 0});
        Ref<GameObject> coinRef = coin, carRef = car;
        Frames(1);
        car->transform().position({0, 0, 0});
        Frames(1);
        EXPECT_EQ(TakeLog(), Lines{"Coin:Player"});
        EXPECT_EQ(coinRef.get() == nullptr, c.destroySelf);
        EXPECT_EQ(carRef.get() == nullptr, c.destroyOther);
        Frames(3);  // freed at the end of the frame; the world carries on without them
        EXPECT_EQ(TakeLog(), Lines{});
        const size_t left = (c.destroySelf ? 0 : 1) + (c.destroyOther ? 0 : 1);
        EXPECT_EQ(platform::BulletWorld::Get().ObjectCount(), left);
    }
}

TEST_F(PhysicsTriggerTest, TriggerIgnoresLayers) {
    const int kResetter = 9, kPillar = 10, kRoad = 11;
    struct Case {
        const char* name;
        int carLayer;
        int switchTo;  // the layer the car moves to while inside, -1 for none
        Lines heard;
    };
    const Case cases[] = {
        {"a layer the trigger ignores", kPillar, -1, {}},
        {"a layer it does not", kRoad, -1, {"Coin:Player", "Car:Coin"}},
        {"moved onto a layer it does not, while inside", kPillar, kRoad, {"Coin:Player", "Car:Coin"}},
        {"moved onto an ignored layer", kRoad, kPillar, {"Coin:Player", "Car:Coin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        Physics::IgnoreLayerCollision(kResetter, kPillar);
        Coin("Coin", {0, 0, 0}, kResetter);
        GameObject* car = Car(Mover::NoBody, {0, 0, 0}, c.carLayer);
        Frames(2);
        if (c.switchTo >= 0) {
            car->layer = c.switchTo;
            Frames(2);
        }
        EXPECT_EQ(TakeLog(), c.heard);
    }
}

TEST_F(PhysicsTriggerTest, PairsNobodyListensToAreNotTested) {
    // A pillar and the road lying on it, the car on both: none of them has an OnTriggerEnter.
    auto* pillar = Object("Pillar", {0, 0, 0});
    AddBox(pillar, {4, 1, 4}, true);
    auto* road = Object("Road", {0, 0.5f, 0});
    AddBox(road, {1, 0.2f, 4}, true);
    auto* car = Object("Car", {0, 0.6f, 0}, 0, "Player");
    AddBox(car, {1, 1, 1});
    AddBody(car, true, false);
    Frames(2);
    EXPECT_EQ(platform::BulletWorld::Get().PairCount(), 0u);

    // A listener joining the road while all three overlap: its pairs count from the next step,
    // and it hears both as entries.
    AddLog(road);
    Frames(1);
    EXPECT_EQ(platform::BulletWorld::Get().PairCount(), 2u);
    EXPECT_EQ(TakeLog(), (Lines{"Road:Untagged", "Road:Player"}));
}

TEST_F(PhysicsTriggerTest, TriggerGrowingFromZeroScale) {
    GameObject* coin = Coin("Coin", {0, 0, 0});
    coin->transform().localScale(Vector3::zero());
    Car(Mover::KinematicBody, {0.8f, 0, 0});
    Frames(2);
    EXPECT_EQ(TakeLog(), Lines{});
    for (float s = 0.25f; s <= 1.f; s += 0.25f) {  // reaches the car beyond scale 0.6
        coin->transform().localScale({s, s, s});
        Frames(1);
    }
    EXPECT_EQ(TakeLog(), (Lines{"Coin:Player", "Car:Coin"}));
}

}  // namespace
}  // namespace physicstest
