#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Current.h"
#include "platform/core/Scene.h"

namespace platform {

// Progress of a background scene load; the scene replaces the current one in the frame
// after isDone turns true.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
};

class SceneManager : public Current<SceneManager> {
public:
    // Builds a scene's objects (not yet live). Returns false with `error` on bad content.
    // `budget` objects per call when > 0, so a background load spreads over frames; returns
    // true with `finished` false while work remains.
    using SceneBuilder = std::function<bool(const std::string& name, Scene& into, int& cursor, int budget,
                                            bool& finished, std::string& error)>;
    static void SetBuilder(SceneBuilder builder);

    static Scene& GetActiveScene();
    static Scene& PersistentScene();
    // The scene new objects go into.
    static Scene& CreationScene();
    // Points object creation at `scene` (null: the active scene); returns the previous target.
    static Scene* SetCreationScene(Scene* scene);

    // Replaces the current scene at the end of this frame.
    static void LoadScene(const std::string& name);
    // Builds the scene a few objects per frame; it replaces the current one once done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Engine only: builds and swaps in a pending scene. Returns false with a message on bad content.
    static bool ApplyPending(std::string& error);
    static bool LoadNow(const std::string& name, std::string& error);  // first scene, tests

private:
    friend class Engine;
    friend class FrameLoop;
    SceneManager() = default;
    ~SceneManager();  // unloads every scene, then frees them
    static void Swap(std::unique_ptr<Scene> next);

    SceneBuilder builder_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    Scene* creation_ = nullptr;  // set while a scene is being built
    std::string pendingName_;
    bool pending_ = false;
    // Background load in progress.
    std::unique_ptr<Scene> loading_;
    std::shared_ptr<AsyncOperation> op_;
    int cursor_ = 0;
    std::size_t swaps_ = 0;  // scenes made active so far
};

}  // namespace platform
