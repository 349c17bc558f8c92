#pragma once
#include <memory>
#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Locals.h"

namespace platform {
struct AsyncOperation;
struct Sprite;
}  // namespace platform

// The "Loading" scene's manager: it shows the loading view, loads the target scene in the
// background (it replaces this scene once built) and cycles the loading text until then.
class SceneLoader : public platform::Component {
public:
    // The scene to load next; empty until the first change of scene, never cleared after.
    static inline platform::EngineLocal<std::string> targetScene;
    static void SetTargetScene(const std::string& sceneName) { targetScene = sceneName; }
    // The loading view's picture (kept across scene changes, as the view is).
    static void SetBackground(const platform::Sprite* sp);

    // What the loading scene loads: the target, or "Home" when the target is empty or names no
    // scene of the game (the loading scene opened directly, or by mistake), so it never stays.
    static std::string SceneToLoad();

    void Start() override;
    platform::Routine LoadingScene();

    static void Reflect(platform::TypeBuilder<SceneLoader>& t);

protected:
    // The background load; tests put a load of their own pace here.
    virtual std::shared_ptr<platform::AsyncOperation> BeginLoad(const std::string& sceneName);
};
