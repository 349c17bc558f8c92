#include "screens/IngameViewController.h"

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "screens/PlayingViewController.h"
#include "screens/ViewManager.h"

PlayingViewController* IngameViewController::PlayingViewControl() const { return playingViewControl.get(); }

void IngameViewController::OnShow() {
    if (subscribed_) return;
    IngameManager::GameStateChanged.Add<&IngameViewController::GameManager_GameStateChanged>(this);
    subscribed_ = true;
}

void IngameViewController::OnDisable() {
    if (!subscribed_) return;
    IngameManager::GameStateChanged.Remove<&IngameViewController::GameManager_GameStateChanged>(this);
    subscribed_ = false;
}

void IngameViewController::GameManager_GameStateChanged(Tolvane::IngameState state) {
    if (state != Tolvane::IngameState::Ingame_Playing) return;
    ViewManager::Show(playingViewControl.get());
}

void IngameViewController::Reflect(platform::TypeBuilder<IngameViewController>& t) {
    t.Field("playingViewControl", &IngameViewController::playingViewControl);
}

TOLVANE_REGISTER_COMPONENT(IngameViewController);
