/*
 * Keeps one active scene, one persistent scene and at most one scene under background
 * construction, and replaces the active one on request. LoadScene and LoadSceneAsync only record
 * what is wanted; ApplyPending later does the building and swapping, so the caller's scene stays
 * whole until then. While a builder runs, creation_ points at the unfinished scene, so
 * CreationScene directs new objects there instead of into the active one.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {
constexpr int kObjectsPerFrame = 64;
}  // namespace

void SceneManager::SetBuilder(SceneBuilder builder) { current().builder_ = std::move(builder); }

Scene& SceneManager::PersistentScene() {
    SceneManager& s = current();
    if (!s.persistent_) s.persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
    return *s.persistent_;
}

Scene& SceneManager::GetActiveScene() {
    SceneManager& s = current();
    if (!s.active_) s.active_ = std::make_unique<Scene>("", true);
    return *s.active_;
}

Scene& SceneManager::CreationScene() { return current().creation_ ? *current().creation_ : GetActiveScene(); }

Scene* SceneManager::SetCreationScene(Scene* scene) {
    Scene* previous = current().creation_;
    current().creation_ = scene;
    return previous;
}

// A second request before the next ApplyPending overwrites the first: the last name wins.
void SceneManager::LoadScene(const std::string& name) {
    current().pendingName_ = name;
    current().pending_ = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    SceneManager& s = current();
    s.loading_ = std::make_unique<Scene>(name, false);
    s.op_ = std::make_shared<AsyncOperation>();
    s.cursor_ = 0;
    return s.op_;
}

// The old scene unloads while still active_, so its callbacks asking for the active scene get it,
// not a new one. The next scene is installed before GoLive for the same reason.
void SceneManager::Swap(std::unique_ptr<Scene> next) {
    SceneManager& s = current();
    if (s.active_) s.active_->Unload();
    FrameLoop::PurgeDestroyed();
    s.active_.reset();
    s.active_ = std::move(next);
    ++s.swaps_;
    if (const auto& activated = FrameLoop::hooks().sceneActivated) activated(*s.active_);
    s.active_->GoLive();
}

// If the builder fails, the partly built scene is freed on return and the active scene stays as it
// was.
bool SceneManager::LoadNow(const std::string& name, std::string& error) {
    SceneManager& s = current();
    if (!s.builder_) {
        error = "no scene builder";
        return false;
    }
    auto scene = std::make_unique<Scene>(name, false);
    s.creation_ = scene.get();
    int cursor = 0;
    bool finished = false;
    const bool ok = s.builder_(name, *scene, cursor, 0, finished, error);
    s.creation_ = nullptr;
    if (!ok) return false;
    Swap(std::move(scene));
    return true;
}

bool SceneManager::ApplyPending(std::string& error) {
    SceneManager& s = current();
    if (s.loading_ && s.op_) {
        if (s.op_->isDone) {
            // Reported done last frame: swap it in now.
            std::unique_ptr<Scene> next = std::move(s.loading_);
            // Both members are empty before Swap, so a load started while the new scene wakes is
            // kept.
            s.op_.reset();
            Swap(std::move(next));
        } else {
            bool finished = false;
            s.creation_ = s.loading_.get();
            const bool ok =
                s.builder_ && s.builder_(s.loading_->name(), *s.loading_, s.cursor_, kObjectsPerFrame, finished, error);
            s.creation_ = nullptr;
            if (!ok) return false;
            // Counts builder calls, not objects: a load taking three calls reads 0.1, 0.2, then 1,
            // and the fourth ApplyPending swaps.
            s.op_->progress = finished ? 1.f : std::min(0.9f, s.op_->progress + 0.1f);
            s.op_->isDone = finished;
        }
    }
    if (s.pending_) {
        // Cleared before loading, so a LoadScene made by the waking scene survives until the next
        // call.
        s.pending_ = false;
        std::string name = std::move(s.pendingName_);
        return LoadNow(name, error);
    }
    return true;
}

SceneManager::~SceneManager() {
    // Every scene's OnDisable and OnDestroy run before any of them is freed.
    if (active_) active_->Unload();
    if (persistent_) persistent_->Unload();
    if (loading_) loading_->Unload();
    FrameLoop::PurgeDestroyed();
    active_.reset();
    persistent_.reset();
    loading_.reset();
}

}  // namespace platform
