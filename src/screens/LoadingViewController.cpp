/*
 * Passes a text and a picture on to the loading view's widgets, doing nothing when the widget's
 * reference is empty.
 */
#include "screens/LoadingViewController.h"

#include "platform/content/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ViewManager.h"

void LoadingViewController::SetLoadingText(std::string_view text) {
    if (platform::Text* t = loadingTxt.get()) t->SetText(text);
}

void LoadingViewController::SetLoadingSprite(const platform::Sprite* sp) {
    // The sprite itself is not checked, so passing null replaces the picture set before.
    if (platform::Image* i = loadingImg.get()) i->sprite = sp;
}

void LoadingViewController::Reflect(platform::TypeBuilder<LoadingViewController>& t) {
    t.Field("loadingTxt", &LoadingViewController::loadingTxt).Field("loadingImg", &LoadingViewController::loadingImg);
    t.Check(&ViewManager::CheckUnderViewManager);
}

TOLVANE_REGISTER_COMPONENT(LoadingViewController);
