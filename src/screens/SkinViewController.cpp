#include "screens/SkinViewController.h"

#include "platform/content/Reflect.h"
#include "platform/ui/UiHandlers.h"
#include "screens/ViewManager.h"

void SkinViewController::BackBtn() {
    ViewManager* views = ViewManager::Instance.get();
    if (!views) return;
    views->PlayClickButtonSound();
    // Started on the view manager, so it goes on as this view is hidden.
    views->StartCoroutine(views->CRLoadingScene(ViewManager::kHome, 0.3f));
}

void SkinViewController::Reflect(platform::TypeBuilder<SkinViewController>&) {}

TOLVANE_REGISTER_COMPONENT(SkinViewController);
TOLVANE_REGISTER_UI_HANDLER(SkinViewController, BackBtn);
