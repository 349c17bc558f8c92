#include "platform/core/FrameLoop.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
bool Live(const Component* c) { return !c->IsDestroyed() && c->gameObject().activeInHierarchy(); }
}  // namespace

FrameLoop::FrameLoop() {
    updaters_.reserve(4096);
    lateUpdaters_.reserve(1024);
    startQueue_.reserve(256);
    startBatch_.reserve(256);
}

void FrameLoop::Register(Component* c) {
    FrameLoop& f = current();
    c->sequence_ = f.nextSequence_++;
    const ComponentType* type = c->Type();
    if (!type || type->updates) f.updaters_.push_back(c);
    if (!type || type->lateUpdates) f.lateUpdaters_.push_back(c);
}

void FrameLoop::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    current().startQueue_.push_back(c);
}

bool FrameLoop::RunStarts() {
    // Starts may create objects that need starting too: run until none is left.
    bool started = false;
    while (!startQueue_.empty()) {
        startBatch_.clear();
        startBatch_.swap(startQueue_);
        // Creation sequences are unique, so the order is total and a plain sort gives the one
        // answer; stable_sort would take a heap buffer in every frame that starts something.
        std::sort(startBatch_.begin(), startBatch_.end(), [](const Component* a, const Component* b) {
            if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
            return a->sequence_ < b->sequence_;
        });
        for (Component* c : startBatch_) {
            c->startQueued_ = false;
            // One that went inactive before its start is queued again when it comes back.
            if (!Live(c) || c->started_) continue;
            c->started_ = true;
            started = true;
            c->Start();
        }
    }
    return started;
}

bool FrameLoop::Frame(double seconds, bool paused, std::string& error) {
    FrameLoop& f = current();
    Time::current().BeginFrame(seconds, paused);

    // 1. input
    if (f.hooks_.pollInput) f.hooks_.pollInput();
    // 1b. the pointer reaches the UI before any Update reads it
    if (f.hooks_.pointer) f.hooks_.pointer();
    // 2. physics and trigger entries
    if (f.hooks_.stepPhysics) f.hooks_.stepPhysics(Time::deltaTime());
    // 3. starts, and the shapes they set: built in the frame the level starts rather than in the next
    if (f.RunStarts() && f.hooks_.settle) f.hooks_.settle();
    // 4. Update, over the components that existed when the phase began.
    const size_t count = f.updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = f.updaters_[i];
        if (c->started_ && Live(c)) c->Update();
    }
    // 5. routines waiting for the next frame or for time
    RoutineScheduler::ResumeTimed();
    // 6. LateUpdate
    const size_t lateCount = f.lateUpdaters_.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = f.lateUpdaters_[i];
        if (c->started_ && Live(c)) c->LateUpdate();
    }
    // 7. draw
    if (f.hooks_.draw) f.hooks_.draw();
    // 8. end of frame
    RoutineScheduler::ResumeEndOfFrame();
    // 9. free what was destroyed: looked for only when something was destroyed or another scene
    // became active since the last look (a new scene may hold objects destroyed as it was built)
    RoutineScheduler::Compact();
    const std::size_t destroyed = ObjectTable::DestroyedCount();
    const std::size_t swaps = SceneManager::current().swaps_;
    if (destroyed != f.sweptDestroyed_ || swaps != f.sweptSwaps_) {
        PurgeDestroyed();
        SceneManager::GetActiveScene().FreeDestroyed();
        SceneManager::PersistentScene().FreeDestroyed();
        f.sweptDestroyed_ = destroyed;
        f.sweptSwaps_ = swaps;
    }
    // 10. scene loads (the old scene is purged before it is freed)
    return SceneManager::ApplyPending(error);
}

void FrameLoop::PurgeDestroyed() {
    FrameLoop& f = current();
    auto dead = [](Component* c) { return c->IsDestroyed(); };
    for (std::vector<Component*>* list : {&f.updaters_, &f.lateUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    f.startQueue_.erase(std::remove_if(f.startQueue_.begin(), f.startQueue_.end(), dead), f.startQueue_.end());
}

}  // namespace platform
