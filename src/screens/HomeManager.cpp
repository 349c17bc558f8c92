#include "screens/HomeManager.h"

#include "platform/content/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "screens/ViewManager.h"

void HomeManager::Start() {
    platform::Time::targetFrameRate(60);
    if (ViewManager* views = ViewManager::Instance.get())
        views->OnLoadingSceneDone(platform::SceneManager::GetActiveScene().name());
}

void HomeManager::Reflect(platform::TypeBuilder<HomeManager>&) {}

TOLVANE_REGISTER_COMPONENT(HomeManager);
