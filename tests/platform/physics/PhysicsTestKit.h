#pragma once
// Shared by the physics tests: a fresh engine per test driven at 1/60 s, builders for boxes and
// bodies, and a component that logs the trigger entries it hears of.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace physicstest {

using platform::Vector3;

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Writes "<own object>:<other object's tag>" for every OnTriggerEnter, then runs `onEnter`.
class TriggerLog : public platform::Component {
public:
    std::function<void(TriggerLog&, platform::Collider&)> onEnter;
    void OnTriggerEnter(platform::Collider& other) override {
        Log().push_back(gameObject().name + ":" + other.gameObject().tag);
        if (onEnter) onEnter(*this, other);
    }
};

constexpr double kStep = 1.0 / 60;
constexpr float kDt = 1.0f / 60;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { FreshEngine(); }
    void TearDown() override { EndEngine(); }

public:
    // A new engine (and world) for the next case; the one before is checked and dropped.
    void FreshEngine() {
        EndEngine();
        engine_.emplace();
    }
    void EndEngine() {
        if (engine_) UnloadScene();
        engine_.reset();
        Log().clear();
    }
    // Swaps in an empty scene, so everything built so far is unloaded and freed.
    static void UnloadScene() {
        platform::SceneManager::SetBuilder(
            [](const std::string&, platform::Scene&, int&, int, bool& finished, std::string&) {
                finished = true;
                return true;
            });
        std::string error;
        ASSERT_TRUE(platform::SceneManager::LoadNow("Empty", error)) << error;
        // Every collider and body left with its object: nothing may stay behind in the world.
        EXPECT_EQ(platform::BulletWorld::Get().ObjectCount(), 0u);
    }

    static void Frames(int n) {
        std::string error;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(platform::Engine::Frame(kStep, false, error)) << error;
    }

    static platform::GameObject* Object(const std::string& name, const Vector3& position, int layer = 0,
                                        const std::string& tag = "Untagged") {
        platform::GameObject* go = platform::GameObject::Create(name);
        go->transform().position(position);
        go->layer = layer;
        go->tag = tag;
        return go;
    }

    static platform::BoxCollider* AddBox(platform::GameObject* go, const Vector3& size, bool trigger = false) {
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }

    static platform::Rigidbody* AddBody(platform::GameObject* go, bool kinematic = false, bool gravity = true) {
        auto* rb = go->AddComponent<platform::Rigidbody>();
        rb->isKinematic(kinematic);
        rb->useGravity = gravity;
        return rb;
    }

    static TriggerLog* AddLog(platform::GameObject* go) { return go->AddComponent<TriggerLog>(); }

    static std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        out.swap(Log());
        return out;
    }

    std::optional<platform::Engine> engine_;
};

using Lines = std::vector<std::string>;

}  // namespace physicstest
