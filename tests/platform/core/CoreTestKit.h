#pragma once
// Shared by the engine core tests: a component that writes "Name.Callback" to one log, and a
// fixture that gives every test a fresh engine driven at a fixed 1/60 s step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace coretest {

using Log = std::vector<std::string>;

inline Log& TheLog() {
    static Log log;
    return log;
}

inline void Note(const std::string& line) { TheLog().push_back(line); }

// Hands the log over and starts a new one, so each step of a test checks only its own calls.
inline Log TakeLog() { return std::exchange(TheLog(), {}); }

class Recorder;
using Hook = std::function<void(Recorder&)>;

// Optional behaviour run after the callback has been logged.
struct Hooks {
    Hook awake{}, enable{}, start{}, update{}, lateUpdate{}, disable{}, destroy{};
};

class Recorder : public platform::Component {
public:
    std::string id;
    Hooks on;
    int order = 0;
    int updates = 0;

    void Awake() override { Run("Awake", on.awake); }
    void OnEnable() override { Run("OnEnable", on.enable); }
    void Start() override { Run("Start", on.start); }
    void Update() override {
        ++updates;
        Run("Update", on.update);
    }
    void LateUpdate() override { Run("LateUpdate", on.lateUpdate); }
    void OnDisable() override { Run("OnDisable", on.disable); }
    void OnDestroy() override { Run("OnDestroy", on.destroy); }
    int ExecutionOrder() const override { return order; }

    void Ping() { Note(id + ".Ping"); }

private:
    void Run(const char* what, const Hook& hook) {
        Note(id + "." + what);
        if (hook) hook(*this);
    }
};

// Configured before it is attached, so even Awake is logged under its name.
inline Recorder* AddRecorder(platform::GameObject* go, std::string id, Hooks hooks = {}, int order = 0) {
    auto r = std::make_unique<Recorder>();
    r->id = std::move(id);
    r->on = std::move(hooks);
    r->order = order;
    return static_cast<Recorder*>(go->AddComponent(std::move(r), &platform::ComponentTypeOf<Recorder>()));
}

// Counts live copies, so a test can see that a routine's frame (which holds one) was destroyed.
struct Guard {
    static inline int alive = 0;
    Guard() { ++alive; }
    Guard(const Guard&) { ++alive; }
    ~Guard() { --alive; }
};

class EngineTest : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60;

    void SetUp() override { FreshEngine(); }
    void TearDown() override {
        engine_.reset();
        TheLog().clear();
        Guard::alive = 0;
    }

    // Drops the engine (if any) and starts a new one, with an empty log.
    void FreshEngine() {
        engine_.reset();
        engine_.emplace();
        TheLog().clear();
        Guard::alive = 0;
    }

    static void Frame() {
        std::string error;
        ASSERT_TRUE(platform::Engine::Frame(kStep, false, error)) << error;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    std::optional<platform::Engine> engine_;
};

}  // namespace coretest
