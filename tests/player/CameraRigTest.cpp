// The camera rig and the object resetter, headless at a fixed 1/60 s step. A plain object stands in
// for the character so that its position, rotation and state are set directly; the last test
// uses the shipped scene and its own car.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/ItemController.h"
#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "level/PoolManager.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/store/SettingsStore.h"
#include "player/CameraController.h"
#include "player/CameraRootController.h"
#include "player/CameraRotator.h"
#include "player/FollowTarget.h"
#include "player/ObjectResetter.h"
#include "player/PlayerController.h"
#include "player/RoadPathController.h"

namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Ref;
using platform::Vector3;
using Tolvane::PlayerState;

constexpr double kStep = 1.0 / 60;

// Moves its object one unit along +z in every update.
class Mover : public platform::Component {
public:
    void Update() override { transform().Translate({0, 0, 1}); }
};

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override { FreshEngine(); }
    void TearDown() override {
        engine_.reset();
        store_.reset();
    }
    // Drops the engine (if any) and starts a new one, whose stand-in character is living.
    void FreshEngine() {
        engine_.reset();
        engine_.emplace();
    }
    static void Frames(int n, double seconds = kStep) {
        std::string error;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(platform::Engine::Frame(seconds, false, error)) << error;
    }
    // The stand-in character, living, at `at`.
    static GameObject* Car(const Vector3& at = {}) {
        GameObject* car = GameObject::Create("Car");
        car->tag = "Player";
        car->transform().position(at);
        FollowTarget::standIn = &car->transform();
        return car;
    }
    static CameraRootController* Rig(const Vector3& at) {
        GameObject* go = GameObject::Create("CameraRoot");
        go->transform().position(at);
        return go->AddComponent<CameraRootController>();
    }
    // Set up asleep, as content is, so that its layers are known when it wakes.
    static ObjectResetter* Resetter(const Vector3& at, int layer = 0, std::vector<int> resetLayers = {}) {
        GameObject* go = GameObject::Create("ObjectResetter");
        go->SetActive(false);
        go->transform().position(at);
        go->layer = layer;
        auto* resetter = go->AddComponent<ObjectResetter>();
        resetter->listResetLayer = std::move(resetLayers);
        go->SetActive(true);
        return resetter;
    }

    std::unique_ptr<platform::SettingsStore> store_;  // outlives the engine
    std::optional<platform::Engine> engine_;
};

// The share of a step that is still left after t seconds of a critically damped follow from rest.
double Remaining(double smoothTime, double t) {
    const double w = 2.0 / smoothTime;
    return (1 + w * t) * std::exp(-w * t);
}

TEST_F(CameraRigTest, FollowIsCriticallyDampedOverTheGroundAtItsOwnHeight) {
    for (float smoothTime : {0.3f, 0.6f}) {
        SCOPED_TRACE(smoothTime);
        FreshEngine();
        CameraRootController* rig = Rig({0, 7, 0});
        rig->smoothTime = smoothTime;
        GameObject* car = Car();
        Frames(1);
        const Vector3 goal{12, -3, 30};
        car->transform().position(goal);

        float lastLeft = 1;
        for (int frame = 1; frame <= 240; ++frame) {
            Frames(1);
            const Vector3 p = rig->transform().position();
            ASSERT_EQ(p.y, 7.f) << "frame " << frame;
            const float left = 1 - p.z / goal.z;
            // Along the straight line to the car, never passing it, never turning back.
            ASSERT_NEAR(p.x / goal.x, p.z / goal.z, 1e-5f) << "frame " << frame;
            ASSERT_GE(left, 0.f) << "frame " << frame;
            ASSERT_LE(left, lastLeft) << "frame " << frame;
            lastLeft = left;
            if (frame % 6 == 0) {
                ASSERT_NEAR(left, Remaining(smoothTime, frame * kStep), 0.01) << "frame " << frame;
            }
        }
        EXPECT_LT(lastLeft, 1e-3f);
    }
}

TEST_F(CameraRigTest, FollowsWhereTheCarEndsAfterAllUpdates) {
    // The rig exists before the mover: had it followed in its update, it would trail by a unit.
    CameraRootController* rig = Rig({0, 5, 0});
    rig->smoothTime = 0;
    GameObject* car = Car();
    car->AddComponent<Mover>();
    for (int frame = 1; frame <= 5; ++frame) {
        Frames(1);
        EXPECT_NEAR(rig->transform().position().z, car->transform().position().z, 1e-3f) << "frame " << frame;
    }
}

TEST_F(CameraRigTest, StandsStillWhileTheCarIsNotAliveAndResumesWithItsVelocity) {
    // Reference: ten living frames towards a car at rest.
    const Vector3 goal{0, 0, 20};
    std::vector<Vector3> rigPath, resetterPath;
    {
        CameraRootController* rig = Rig({0, 7, 0});
        ObjectResetter* resetter = Resetter({4, -2, -30});
        GameObject* car = Car();
        Frames(1);
        car->transform().position(goal);
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            rigPath.push_back(rig->transform().position());
            resetterPath.push_back(resetter->transform().position());
        }
    }
    for (PlayerState state : {PlayerState::Player_Prepare, PlayerState::Player_Died}) {
        SCOPED_TRACE(Tolvane::ToString(state));
        FreshEngine();
        CameraRootController* rig = Rig({0, 7, 0});
        ObjectResetter* resetter = Resetter({4, -2, -30});
        GameObject* car = Car();
        Frames(1);
        car->transform().position(goal);
        Frames(4);
        ASSERT_EQ(rig->transform().position(), rigPath[3]);

        // Neither follows the car anywhere while it is not alive.
        FollowTarget::standInState = state;
        car->transform().position({30, -25, 60});
        car->transform().rotation(Quaternion::Euler(0, 90, 0));
        Frames(20);
        EXPECT_EQ(rig->transform().position(), rigPath[3]);
        EXPECT_EQ(rig->transform().rotation(), Quaternion::identity());
        EXPECT_EQ(resetter->transform().position(), resetterPath[3]);

        // Alive again where it was: the follow carries on as if never stopped, velocity and all.
        car->transform().position(goal);
        car->transform().rotation(Quaternion::identity());
        FollowTarget::standInState = PlayerState::Player_Living;
        for (size_t i = 4; i < rigPath.size(); ++i) {
            Frames(1);
            EXPECT_NEAR((rig->transform().position() - rigPath[i]).magnitude(), 0, 1e-5f) << "frame " << i + 1;
            EXPECT_NEAR((resetter->transform().position() - resetterPath[i]).magnitude(), 0, 1e-5f)
                << "frame " << i + 1;
        }
    }
}

TEST_F(CameraRigTest, TurnsByItsShareEachFrameAndSnapsOnceWithinATenthOfADegree) {
    struct Step {
        float carYaw;     // the car's yaw before the frame
        float angleLeft;  // degrees between rig and car after it; 0 means exactly the car's rotation
    };
    struct Case {
        const char* name;
        float rotatingSpeed;
        std::vector<Step> steps;
    };
    std::vector<Step> halves;
    for (int k = 1; k <= 10; ++k) halves.push_back({90, 90.f / static_cast<float>(1 << k)});  // 0.088 after ten
    halves.push_back({90, 0});          // within 0.1 degrees: snapped
    halves.push_back({90.05f, 0.05f});  // a small turn after the snap is left alone...
    halves.push_back({90.05f, 0.05f});
    halves.push_back({90.3f, 0.15f});  // ...until it grows beyond 0.1 degrees
    halves.push_back({90.3f, 0.075f});
    halves.push_back({90.3f, 0});
    const Case cases[] = {
        {"2, the default, takes the car's rotation at once", 2, {{90, 0}, {90, 0}, {120, 0}}},
        {"0.5 closes half of the angle left each frame", 0.5f, halves},
        {"0 never turns, but still snaps close by", 0, {{30, 30}, {30, 30}, {0.08f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        CameraRootController* rig = Rig({0, 0, 0});
        rig->rotatingSpeed = c.rotatingSpeed;
        GameObject* car = Car();
        Frames(1);
        int frame = 0;
        for (const Step& s : c.steps) {
            ++frame;
            const Quaternion carRotation = Quaternion::Euler(0, s.carYaw, 0);
            car->transform().localRotation(carRotation);
            Frames(1);
            const Quaternion r = rig->transform().localRotation();
            if (s.angleLeft == 0) {
                EXPECT_EQ(r, carRotation) << "frame " << frame;
            } else {
                EXPECT_NE(r, carRotation) << "frame " << frame;
                EXPECT_NEAR(Quaternion::Angle(r, carRotation), s.angleLeft, 2e-3f * s.angleLeft + 2e-3f)
                    << "frame " << frame;
            }
        }
    }
}

TEST_F(CameraRigTest, ResetterKeepsItsOffsetInHeightAndDepthButNeverItsX) {
    struct Case {
        double dt;
        float share;  // of the way to its target covered in that one frame
    };
    for (const Case& c : {Case{1.0 / 60, 1.f / 12}, Case{0.1, 0.5f}, Case{0.2, 1}, Case{0.5, 1}}) {
        SCOPED_TRACE(c.dt);
        FreshEngine();
        // The offset is taken before the first frame, from wherever the car then stands.
        GameObject* car = Car({1, 2, 3});
        ObjectResetter* resetter = Resetter({8, -1, -17});
        Frames(1);
        EXPECT_EQ(resetter->transform().position(), Vector3(8, -1, -17));

        car->transform().position({50, 4, 30});  // target: (own x, 4 - 3, 30 - 20)
        Frames(1, c.dt);
        const Vector3 p = resetter->transform().position();
        EXPECT_EQ(p.x, 8.f);
        EXPECT_NEAR(p.y, -1 + 2 * c.share, 1e-4f);
        EXPECT_NEAR(p.z, -17 + 27 * c.share, 1e-4f);
    }
}

TEST_F(CameraRigTest, ResetterSwitchesOffPooledRootsOnItsLayersButNeverTheCar) {
    const int kResetter = 9, kPillar = 10, kRoad = 11, kCoin = 12;
    struct Piece {
        const char* name;
        int layer;
        bool trigger;
        bool body;
        bool switchedOff;
    };
    const Piece pieces[] = {
        {"pillar", kPillar, true, false, true},
        {"road", kRoad, true, false, true},
        {"coin", kCoin, true, false, true},
        {"solid piece", kRoad, false, false, true},
        {"car on the default layer", 0, false, true, false},
        {"car on a layer of its own", 8, false, true, false},
    };
    GameObject* car = Car();
    ObjectResetter* resetter = Resetter({0, 0, -20}, kResetter, {kPillar, kRoad, kCoin});
    auto* volume = resetter->gameObject().AddComponent<platform::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {40, 20, 10};

    // Each piece waits at its own x, behind the car and ahead of the resetter, a child under its
    // root as pooled pieces have.
    std::vector<Ref<GameObject>> roots, children;
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const Piece& p = pieces[i];
        GameObject* root = GameObject::Create(p.name);
        root->layer = p.layer;
        root->transform().position({-15.f + 6.f * static_cast<float>(i), 0, -8});
        auto* box = root->AddComponent<platform::BoxCollider>();
        box->size = {1, 1, 1};
        box->isTrigger = p.trigger;
        if (p.body) {
            auto* body = root->AddComponent<platform::Rigidbody>();
            body->isKinematic(true);
        }
        roots.push_back(root);
        children.push_back(GameObject::Create("child", &root->transform()));
    }
    Frames(5);
    for (const Ref<GameObject>& r : roots) ASSERT_TRUE(r->activeSelf()) << r->name << " caught too early";

    // The car drives on; the resetter follows and sweeps over the pieces left behind.
    car->transform().position({0, 0, 30});
    Frames(60);
    ASSERT_GT(resetter->transform().position().z, 0.f);
    for (size_t i = 0; i < std::size(pieces); ++i) {
        SCOPED_TRACE(pieces[i].name);
        EXPECT_EQ(roots[i]->activeSelf(), !pieces[i].switchedOff);
        EXPECT_EQ(children[i]->activeInHierarchy(), !pieces[i].switchedOff);
        EXPECT_TRUE(children[i]->activeSelf());  // only the root is switched off
    }

    // A piece handed out again (activated where the resetter is not) stays on.
    roots[0]->transform().position({0, 0, 40});
    roots[0]->SetActive(true);
    Frames(5);
    EXPECT_TRUE(roots[0]->activeSelf());
}

TEST_F(CameraRigTest, CameraSwitchesOnItsDepthTextureAndTheRotatorTurnsAboutTheWorldVertical) {
    std::vector<platform::Camera*> cameras;
    for (bool depth : {false, true}) {
        GameObject* go = GameObject::Create("Camera");
        auto* camera = go->AddComponent<platform::Camera>();
        camera->depthTexture = depth;
        go->AddComponent<CameraController>();
        cameras.push_back(camera);
    }
    // Under a tilted parent, so that its own up is not the world's.
    GameObject* tilted = GameObject::Create("Tilted");
    tilted->transform().rotation(Quaternion::Euler(0, 0, 30));
    GameObject* turning = GameObject::Create("Turning", &tilted->transform());
    turning->transform().localRotation(Quaternion::Euler(50, 25, 0));
    const Quaternion start = turning->transform().rotation();
    turning->AddComponent<CameraRotator>();

    Frames(1, 0);
    for (platform::Camera* camera : cameras) EXPECT_TRUE(camera->depthTexture);
    EXPECT_LT(Quaternion::Angle(turning->transform().rotation(), start), 1e-3f);
    for (int second = 1; second <= 3; ++second) {
        Frames(60);
        const Quaternion expected = Quaternion::AngleAxis(-10.f * static_cast<float>(second), Vector3::up()) * start;
        EXPECT_LT(Quaternion::Angle(turning->transform().rotation(), expected), 2e-2f) << second << " s";
    }
    for (platform::Camera* camera : cameras) EXPECT_TRUE(camera->depthTexture);
}

// The shipped scene with its own car: the camera under the rig, and the resetter sweeping up the
// course behind the car as it is moved from pillar to pillar, without touching the car or a
// pillar that rises.
class IngameRigTest : public CameraRigTest {};

TEST_F(IngameRigTest, ShippedSceneFollowsTheCarAndClearsTheCourseBehindIt) {
    store_ = std::make_unique<platform::SettingsStore>("");
    platform::SettingsStore::SetMain(store_.get());
    platform::Content::LoadTemplates();
    platform::Content::InstallSceneBuilder();
    platform::Random::InitState(3);
    Frames(1);
    std::string error;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Ingame", error)) << error;
    IngameManager* level = IngameManager::Instance.get();
    ASSERT_NE(level, nullptr);

    // Forward and right, many pillars: the course turns under the resetter's fixed x.
    Tolvane::LevelConfig config;
    config.minLevel = 0;
    config.maxLevel = 1000;
    config.maxCoinsOnOneRoad = 3;
    config.minRoadPathScalingSpeed = config.maxRoadPathScalingSpeed = 60;
    config.listPillarSizeTypeFrequency = {{Tolvane::PillarSizeType::HUGE, 0.5f}};
    using Tolvane::PillarDirection;
    // Long enough that the first pieces end up well beyond the resetter's reach.
    const std::vector<PillarDirection> turns = {
        PillarDirection::FORWARD, PillarDirection::RIGHT, PillarDirection::FORWARD, PillarDirection::FORWARD,
        PillarDirection::RIGHT,   PillarDirection::RIGHT, PillarDirection::FORWARD, PillarDirection::FORWARD,
        PillarDirection::FORWARD, PillarDirection::RIGHT, PillarDirection::FORWARD, PillarDirection::FORWARD};
    for (int lap = 0; lap < 4; ++lap)
        for (PillarDirection d : turns) {
            Tolvane::PillarConfig p;
            p.pillarDirection = d;
            p.minPillarDistance = 10;
            p.maxPillarDistance = 12;
            config.listPillarConfig.push_back(p);
        }
    config.finishedPillarConfig = config.listPillarConfig.back();
    level->listLevelConfig = {config};
    level->testingLevel = 1;

    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    platform::Transform* rig = camera->transform().parent();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->GetComponent<CameraRootController>(), nullptr);
    const float rigHeight = rig->position().y;
    const Vector3 cameraUnderRig = camera->transform().localPosition();

    struct Placed {
        Ref<GameObject> go;
        Vector3 at;
    };
    std::vector<Placed> placed;
    // Pools hand the same piece out again: only its latest placement counts.
    auto place = [&placed](GameObject& go, const Vector3& at) {
        std::erase_if(placed, [&go](const Placed& p) { return p.go.get() == &go; });
        placed.push_back({&go, at});
    };

    Frames(1);  // the level starts: the first pillar under the car, the next one rising
    PlayerController* player = PlayerController::Instance.get();
    ASSERT_NE(player, nullptr);
    // How far behind the car the shipped resetter's front lies.
    GameObject* resetterObject = platform::SceneManager::GetActiveScene().Find("ObjectResetter");
    ASSERT_NE(resetterObject, nullptr);
    const platform::BoxCollider* box = resetterObject->GetComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const float reach =
        player->transform().position().z - (resetterObject->transform().position().z + box->size.z * 0.5f);
    ASSERT_GT(reach, 40.f);
    ASSERT_EQ(player->PlayerState(), PlayerState::Player_Living);
    GameObject& car = player->gameObject();
    platform::Transform& carTransform = player->transform();
    PillarController* standing = nullptr;
    for (const Ref<PillarController>& p : PoolManager::Instance->ListPillarControl())
        if (p && p->gameObject().activeSelf() && p->transform().position() == Vector3::zero()) standing = p.get();
    ASSERT_NE(standing, nullptr);
    place(standing->gameObject(), standing->transform().position());

    int crossings = 0;
    while (PillarController* next = level->GetNewestPillarControl()) {
        if (next == standing) break;  // nothing new: the level is complete
        const Vector3 target = next->transform().position() + Vector3(0, 20, 0);
        place(next->gameObject(), target);
        if (RoadPathController* road = level->NewestRoadPathControl())
            place(road->gameObject(), road->transform().position());
        // Rising: neither it nor the pillar under the car may be switched off.
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            ASSERT_TRUE(next->gameObject().activeSelf()) << "rising pillar " << crossings + 1 << " switched off";
            ASSERT_TRUE(standing->gameObject().activeSelf()) << "pillar under the car switched off";
        }
        // A coin beside the way (the car would collect one in its path), then the car is moved
        // across at 10 units per second.
        const Vector3 from = carTransform.position();
        const Vector3 coinAt = (from + target) * 0.5f + Vector3::Cross(Vector3::up(), target - from).normalized() * 3.f;
        level->CreateCoin(coinAt);
        for (const Ref<ItemController>& coin : PoolManager::Instance->ListCoinControl())
            if (coin && coin->gameObject().activeSelf() && coin->transform().position() == coinAt)
                place(coin->gameObject(), coinAt);
        const float length = (target - from).magnitude();
        const int frames = static_cast<int>(std::ceil(length / 10 * 60));
        for (int i = 1; i <= frames; ++i) {
            carTransform.position(Vector3::Lerp(from, target, static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
            ASSERT_TRUE(car.activeSelf());
            ASSERT_TRUE(next->gameObject().activeSelf()) << "target pillar switched off";
            ASSERT_TRUE(standing->gameObject().activeSelf()) << "pillar left by the car switched off too soon";
        }
        standing = next;
        ++crossings;
        level->CreateNextPillar();
    }
    ASSERT_GE(crossings, 10);
    Frames(240);  // everything settles behind the car, the last turn included

    // The rig stands over the car at its own height and has turned with it; the camera keeps its
    // place under the rig.
    const Vector3 carAt = carTransform.position();
    EXPECT_NEAR(rig->position().x, carAt.x, 1e-2f);
    EXPECT_NEAR(rig->position().z, carAt.z, 1e-2f);
    EXPECT_EQ(rig->position().y, rigHeight);
    EXPECT_LE(Quaternion::Angle(rig->localRotation(), carTransform.localRotation()), 0.1f);
    EXPECT_NEAR((camera->transform().position() - rig->TransformPoint(cameraUnderRig)).magnitude(), 0, 1e-3f);

    // Far enough behind, every pillar, road and coin is back in its pool; the recent ones are not.
    int cleared = 0, kept = 0;
    for (const Placed& p : placed) {
        const float behind = carAt.z - p.at.z;
        if (behind > reach + 10) {
            EXPECT_FALSE(p.go->activeSelf()) << p.go->name << " at z " << p.at.z;
            ++cleared;
        } else if (behind < reach - 10) {
            EXPECT_TRUE(p.go->activeSelf()) << p.go->name << " at z " << p.at.z;
            ++kept;
        }
    }
    EXPECT_GE(cleared, 6);
    EXPECT_GE(kept, 6) << cleared;

    // A failed crossing: the car runs on to 10 short of the reach, at its 10 units per second.
    // The pillar it left must still be there for a revive.
    const int runFrames = static_cast<int>((reach - 10) / 10 * 60);
    for (int i = 1; i <= runFrames; ++i) {
        carTransform.position(carAt +
                              Vector3(0, 0, (reach - 10) * static_cast<float>(i) / static_cast<float>(runFrames)));
        Frames(1);
    }
    Frames(60);
    EXPECT_TRUE(standing->gameObject().activeSelf());

    // The car itself, on its living layer inside the volume, is left alone.
    carTransform.position(carAt + Vector3(0, 0, -reach - 50));
    Frames(1);
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(player->PlayerState(), PlayerState::Player_Living);
}

}  // namespace
