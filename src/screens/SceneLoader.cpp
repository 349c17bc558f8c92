/*
 * Runs the loading screen: Start launches one routine that picks a scene, begins its background
 * load and rewrites the text on the loading view until the load is done. The choice comes from
 * targetScene, which ViewManager::CRLoadingScene sets before it opens this scene. The view is
 * reached through the ViewManager, looked up at each use and skipped when absent.
 */
#include "screens/SceneLoader.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/SceneManager.h"
#include "screens/LoadingViewController.h"
#include "screens/ViewManager.h"

namespace {
constexpr float kTextStep = 0.1f;
}  // namespace

void SceneLoader::SetBackground(const platform::Sprite* sp) {
    ViewManager* views = ViewManager::Instance.get();
    if (LoadingViewController* loading = views ? views->LoadingViewController() : nullptr)
        loading->SetLoadingSprite(sp);
}

std::string SceneLoader::SceneToLoad() {
    const std::string& target = targetScene.get();
    // The loading scene is refused as its own target, since it would then reopen itself with the
    // same target again and again.
    if (target.empty() || target == ViewManager::kLoading || !platform::Content::SceneExists(target))
        return ViewManager::kHome;
    return target;
}

void SceneLoader::Start() {
    // The routine's first step runs here: the load has begun and the text reads "LOADING."
    // before the view is shown.
    StartCoroutine(LoadingScene());
    if (ViewManager* views = ViewManager::Instance.get())
        views->OnLoadingSceneDone(platform::SceneManager::GetActiveScene().name());
}

std::shared_ptr<platform::AsyncOperation> SceneLoader::BeginLoad(const std::string& sceneName) {
    return platform::SceneManager::LoadSceneAsync(sceneName);
}

platform::Routine SceneLoader::LoadingScene() {
    // Runs 0, 1, 2 and back to 0: one, two, then three dots, a round of about 0.3 seconds.
    int counter = 0;
    const std::shared_ptr<platform::AsyncOperation> load = BeginLoad(SceneToLoad());
    while (!load || !load->isDone) {
        const int c = counter++;
        const char* text = "LOADING...";
        if (c == 0)
            text = "LOADING.";
        else if (c == 1)
            text = "LOADING..";
        else
            counter = 0;
        ViewManager* views = ViewManager::Instance.get();
        if (LoadingViewController* loading = views ? views->LoadingViewController() : nullptr)
            loading->SetLoadingText(text);
        co_await platform::WaitSeconds{kTextStep};
    }
}

void SceneLoader::Reflect(platform::TypeBuilder<SceneLoader>&) {}

TOLVANE_REGISTER_COMPONENT(SceneLoader);
