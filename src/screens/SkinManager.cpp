#include "screens/SkinManager.h"

#include "platform/content/Reflect.h"
#include "platform/core/SceneManager.h"
#include "screens/ViewManager.h"

void SkinManager::Start() {
    if (ViewManager* views = ViewManager::Instance.get())
        views->OnLoadingSceneDone(platform::SceneManager::GetActiveScene().name());
}

void SkinManager::Reflect(platform::TypeBuilder<SkinManager>&) {}

TOLVANE_REGISTER_COMPONENT(SkinManager);
