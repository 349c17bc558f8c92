#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Scene.h"

namespace platform {

// Progress of a background scene load; the scene replaces the current one in the frame
// after isDone turns true.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
};

class SceneManager {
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
    static void Shutdown();
    static std::function<void(const Scene&)> onSceneActivated;

private:
    static void Swap(std::unique_ptr<Scene> next);
};

}  // namespace platform
