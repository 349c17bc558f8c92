#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/GameEnums.h"

class PlayingViewController;
class ReviveViewController;
class EndGameViewController;

// The in-game view: it follows the level's state and shows the screen that belongs to it, the
// playing HUD, the revive offer, and the end of the level a second after it has ended.
class IngameViewController : public platform::Component {
public:
    platform::Ref<PlayingViewController> playingViewControl;
    platform::Ref<ReviveViewController> reviveViewControl;
    platform::Ref<EndGameViewController> endGameViewControl;

    PlayingViewController* PlayingViewControl() const;

    // Subscribes to the level's state changes until the view is hidden.
    void OnShow();
    void OnDisable() override;
    void GameManager_GameStateChanged(Tolvane::IngameState state);
    platform::Routine CRShowingEndgameView();

    static void Reflect(platform::TypeBuilder<IngameViewController>& t);

private:
    bool subscribed_ = false;
};
