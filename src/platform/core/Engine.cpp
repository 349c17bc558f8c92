#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

struct State {
    std::vector<Component*> components;  // creation order
    std::vector<Component*> startQueue;
    std::vector<Component*> startBatch;
    uint64_t nextSequence = 1;
    Engine::Hooks hooks;
    State() {
        components.reserve(4096);
        startQueue.reserve(256);
        startBatch.reserve(256);
    }
};

// Never destroyed, like the object table: scenes freed at exit still purge their components here.
State& S() {
    static State* s = new State;
    return *s;
}

bool Live(const Component* c) { return !c->IsDestroyed() && c->gameObject().activeInHierarchy(); }

}  // namespace

Engine::Hooks& Engine::hooks() { return S().hooks; }

void Engine::Register(Component* c) {
    c->sequence_ = S().nextSequence++;
    S().components.push_back(c);
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    S().startQueue.push_back(c);
}

void Engine::RunStarts() {
    State& s = S();
    // Starts may create objects that need starting too: run until none is left.
    while (!s.startQueue.empty()) {
        s.startBatch.clear();
        s.startBatch.swap(s.startQueue);
        // Creation sequences are unique, so the order is total and a plain sort gives the one
        // answer; stable_sort would take a heap buffer in every frame that starts something.
        std::sort(s.startBatch.begin(), s.startBatch.end(), [](const Component* a, const Component* b) {
            if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
            return a->sequence_ < b->sequence_;
        });
        for (Component* c : s.startBatch) {
            c->startQueued_ = false;
            // One that went inactive before its start is queued again when it comes back.
            if (!Live(c) || c->started_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

bool Engine::Frame(double seconds, bool paused, std::string& error) {
    State& s = S();
    Time::BeginFrame(seconds, paused);

    // 1. input
    if (s.hooks.pollInput) s.hooks.pollInput();
    // 2. physics and trigger entries
    if (s.hooks.stepPhysics) s.hooks.stepPhysics(Time::deltaTime());
    // 3. starts
    RunStarts();
    // 4. Update, over the components that existed when the phase began.
    const size_t count = s.components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = s.components[i];
        if (c->started_ && Live(c)) c->Update();
    }
    // 5. routines waiting for the next frame or for time
    RoutineScheduler::ResumeTimed();
    // 6. LateUpdate
    const size_t lateCount = s.components.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = s.components[i];
        if (c->started_ && Live(c)) c->LateUpdate();
    }
    // 7. draw
    if (s.hooks.draw) s.hooks.draw();
    // 8. end of frame
    RoutineScheduler::ResumeEndOfFrame();
    // 9. free what was destroyed
    RoutineScheduler::Compact();
    PurgeDestroyed();
    SceneManager::GetActiveScene().FreeDestroyed();
    SceneManager::PersistentScene().FreeDestroyed();
    // 10. scene loads (the old scene is purged before it is freed)
    return SceneManager::ApplyPending(error);
}

void Engine::PurgeDestroyed() {
    State& s = S();
    auto dead = [](Component* c) { return c->IsDestroyed(); };
    s.components.erase(std::remove_if(s.components.begin(), s.components.end(), dead), s.components.end());
    s.startQueue.erase(std::remove_if(s.startQueue.begin(), s.startQueue.end(), dead), s.startQueue.end());
}

void Engine::Shutdown() {
    SceneManager::Shutdown();
    RoutineScheduler::Clear();
    State& s = S();
    s.components.clear();
    s.startQueue.clear();
    s.startBatch.clear();
}

}  // namespace platform
