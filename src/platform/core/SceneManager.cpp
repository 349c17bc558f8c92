#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {

struct State {
    SceneManager::SceneBuilder builder;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    Scene* creation = nullptr;  // set while a scene is being built
    std::string pendingName;
    bool pending = false;
    // Background load in progress.
    std::unique_ptr<Scene> loading;
    std::shared_ptr<AsyncOperation> op;
    int cursor = 0;
};

State& S() {
    static State s;
    return s;
}

constexpr int kObjectsPerFrame = 64;

}  // namespace

std::function<void(const Scene&)> SceneManager::onSceneActivated;

void SceneManager::SetBuilder(SceneBuilder builder) { S().builder = std::move(builder); }

Scene& SceneManager::PersistentScene() {
    if (!S().persistent) S().persistent = std::make_unique<Scene>("DontDestroyOnLoad", true);
    return *S().persistent;
}

Scene& SceneManager::GetActiveScene() {
    if (!S().active) S().active = std::make_unique<Scene>("", true);
    return *S().active;
}

Scene& SceneManager::CreationScene() { return S().creation ? *S().creation : GetActiveScene(); }

Scene* SceneManager::SetCreationScene(Scene* scene) {
    Scene* previous = S().creation;
    S().creation = scene;
    return previous;
}

void SceneManager::LoadScene(const std::string& name) {
    S().pendingName = name;
    S().pending = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    State& s = S();
    s.loading = std::make_unique<Scene>(name, false);
    s.op = std::make_shared<AsyncOperation>();
    s.cursor = 0;
    return s.op;
}

void SceneManager::Swap(std::unique_ptr<Scene> next) {
    State& s = S();
    if (s.active) s.active->Unload();
    Engine::PurgeDestroyed();
    s.active.reset();
    s.active = std::move(next);
    if (onSceneActivated) onSceneActivated(*s.active);
    s.active->GoLive();
}

bool SceneManager::LoadNow(const std::string& name, std::string& error) {
    State& s = S();
    if (!s.builder) {
        error = "no scene builder";
        return false;
    }
    auto scene = std::make_unique<Scene>(name, false);
    s.creation = scene.get();
    int cursor = 0;
    bool finished = false;
    const bool ok = s.builder(name, *scene, cursor, 0, finished, error);
    s.creation = nullptr;
    if (!ok) return false;
    Swap(std::move(scene));
    return true;
}

bool SceneManager::ApplyPending(std::string& error) {
    State& s = S();
    if (s.loading && s.op) {
        if (s.op->isDone) {
            // Reported done last frame: swap it in now.
            std::unique_ptr<Scene> next = std::move(s.loading);
            s.op.reset();
            Swap(std::move(next));
        } else {
            bool finished = false;
            s.creation = s.loading.get();
            const bool ok =
                s.builder && s.builder(s.loading->name(), *s.loading, s.cursor, kObjectsPerFrame, finished, error);
            s.creation = nullptr;
            if (!ok) return false;
            s.op->progress = finished ? 1.f : std::min(0.9f, s.op->progress + 0.1f);
            s.op->isDone = finished;
        }
    }
    if (s.pending) {
        s.pending = false;
        std::string name = std::move(s.pendingName);
        return LoadNow(name, error);
    }
    return true;
}

void SceneManager::Shutdown() {
    State& s = S();
    if (s.active) s.active->Unload();
    if (s.persistent) s.persistent->Unload();
    if (s.loading) s.loading->Unload();
    Engine::PurgeDestroyed();
    s.active.reset();
    s.persistent.reset();
    s.loading.reset();
    s.op.reset();
    s.pending = false;
}

}  // namespace platform
