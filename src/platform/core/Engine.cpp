#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioBackend.h"
#include "platform/content/Content.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/device/PushMessaging.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderWorld.h"
#include "platform/store/MainStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiWorld.h"

namespace platform {

namespace detail {

void NoCurrentEngine() {
    std::fputs("platform::Engine: no engine is running; create one first (the app and each test fixture do)\n", stderr);
    std::abort();
}

void SecondEngine() {
    std::fputs("platform::Engine: an engine is running already; only one may live at a time\n", stderr);
    std::abort();
}

}  // namespace detail

namespace {
bool Live(const Component* c) { return !c->IsDestroyed() && c->gameObject().activeInHierarchy(); }
}  // namespace

Engine::Engine(const Settings& settings)
    : input_(new Input),
      store_(new MainStore(settings.store)),
      device_(new Device(settings.device, settings.capture, settings.dataFolder)),
      audio_(new AudioWorld(settings.audio)),
      ads_(new AdWorld),
      render_(new RenderWorld),
      physics_(new Physics),
      ui_(new UiWorld),
      renderAssets_(new RenderAssets),
      content_(new Content(settings.assets)) {
    if (settings.seed) Random::InitState(*settings.seed);
    if (settings.trace) Trace::Enable(true, settings.trace);
    if (settings.now) device_->StartClock(*settings.now);
    if (settings.headless)
        for (const std::string& sender : settings.pushMessages) PushMessaging::Post(sender);
    updaters_.reserve(4096);
    lateUpdaters_.reserve(1024);
    startQueue_.reserve(256);
    startBatch_.reserve(256);
}

Engine::~Engine() = default;

void Engine::Register(Component* c) {
    Engine& e = current();
    c->sequence_ = e.nextSequence_++;
    const ComponentType* type = c->Type();
    if (!type || type->updates) e.updaters_.push_back(c);
    if (!type || type->lateUpdates) e.lateUpdaters_.push_back(c);
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    current().startQueue_.push_back(c);
}

bool Engine::RunStarts() {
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

bool Engine::Frame(double seconds, bool paused, std::string& error) {
    Engine& s = current();
    s.time_.BeginFrame(seconds, paused);

    // 1. input
    if (s.hooks_.pollInput) s.hooks_.pollInput();
    // 1b. the pointer reaches the UI before any Update reads it
    EventSystem::Process();
    // 2. physics and trigger entries
    if (s.hooks_.stepPhysics) s.hooks_.stepPhysics(Time::deltaTime());
    // 3. starts, and the shapes they set: built in the frame the level starts rather than in the next
    if (s.RunStarts()) Physics::Settle();
    // 4. Update, over the components that existed when the phase began.
    const size_t count = s.updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = s.updaters_[i];
        if (c->started_ && Live(c)) c->Update();
    }
    // 5. routines waiting for the next frame or for time
    RoutineScheduler::ResumeTimed();
    // 6. LateUpdate
    const size_t lateCount = s.lateUpdaters_.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = s.lateUpdaters_[i];
        if (c->started_ && Live(c)) c->LateUpdate();
    }
    // 7. draw
    if (s.hooks_.draw) s.hooks_.draw();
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
    Engine& s = current();
    auto dead = [](Component* c) { return c->IsDestroyed(); };
    for (std::vector<Component*>* list : {&s.updaters_, &s.lateUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    s.startQueue_.erase(std::remove_if(s.startQueue_.begin(), s.startQueue_.end(), dead), s.startQueue_.end());
}

}  // namespace platform
