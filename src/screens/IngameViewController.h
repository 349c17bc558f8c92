#pragma once
#include "level/GameEnums.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PlayingViewController;

// The in-game view: it follows the level's state and shows the screen that belongs to it.
class IngameViewController : public platform::Component {
public:
    platform::Ref<PlayingViewController> playingViewControl;

    PlayingViewController* PlayingViewControl() const;

    // Subscribes to the level's state changes until the view is hidden.
    void OnShow();
    void OnDisable() override;
    void GameManager_GameStateChanged(Tolvane::IngameState state);

    static void Reflect(platform::TypeBuilder<IngameViewController>& t);

private:
    bool subscribed_ = false;
};
