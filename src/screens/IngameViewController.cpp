/*
 * Switches the in-game view between its three screens by listening to the level's state. OnShow
 * subscribes the handler and OnDisable removes it, with a flag keeping the two paired. Playing and
 * revive swap screens at once, while both ways of ending a level go through a delayed routine.
 */
#include "screens/IngameViewController.h"

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "screens/EndGameViewController.h"
#include "screens/PlayingViewController.h"
#include "screens/ReviveViewController.h"
#include "screens/ViewManager.h"
#include "services/GameEvents.h"

namespace {
// An empty reference is skipped, so callers can pass a Ref's pointer unchecked.
void Hide(const platform::Component* view) {
    if (view) view->gameObject().SetActive(false);
}
}  // namespace

PlayingViewController* IngameViewController::PlayingViewControl() const { return playingViewControl.get(); }

void IngameViewController::OnShow() {
    // A second show without a disable between must not add the handler twice, or each state change
    // would be handled twice.
    if (subscribed_) return;
    Tolvane::GameEvents::GameStateChanged.Add<&IngameViewController::GameManager_GameStateChanged>(this);
    subscribed_ = true;
}

void IngameViewController::OnDisable() {
    if (!subscribed_) return;
    Tolvane::GameEvents::GameStateChanged.Remove<&IngameViewController::GameManager_GameStateChanged>(this);
    subscribed_ = false;
}

// A state not listed here leaves the screens as they are.
void IngameViewController::GameManager_GameStateChanged(Tolvane::IngameState state) {
    switch (state) {
        case Tolvane::IngameState::Ingame_Playing:
            ViewManager::Show(playingViewControl.get());
            Hide(reviveViewControl.get());
            Hide(endGameViewControl.get());
            break;
        case Tolvane::IngameState::Ingame_Revive:
            ViewManager::Show(reviveViewControl.get());
            Hide(playingViewControl.get());
            Hide(endGameViewControl.get());
            break;
        case Tolvane::IngameState::Ingame_GameOver:
        case Tolvane::IngameState::Ingame_CompletedLevel: StartCoroutine(CRShowingEndgameView()); break;
    }
}

platform::Routine IngameViewController::CRShowingEndgameView() {
    // The screen that was up stays visible through this second and is hidden only when the end
    // screen is due.
    co_await platform::WaitSeconds{1.0f};
    Hide(reviveViewControl.get());
    Hide(playingViewControl.get());
    ViewManager::Show(endGameViewControl.get());
}

void IngameViewController::Reflect(platform::TypeBuilder<IngameViewController>& t) {
    t.Field("playingViewControl", &IngameViewController::playingViewControl)
        .Field("reviveViewControl", &IngameViewController::reviveViewControl)
        .Field("endGameViewControl", &IngameViewController::endGameViewControl);
    t.Check(&ViewManager::CheckUnderViewManager);
}

TOLVANE_REGISTER_COMPONENT(IngameViewController);
