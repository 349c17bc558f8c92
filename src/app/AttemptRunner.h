#pragma once
#include <optional>

#include "level/GameEnums.h"
#include "platform/core/Component.h"

// Keeps the game going until the end-of-level screen exists: one second after a level has ended
// (game over or completed) it loads "Ingame" again through the loading screen, which plays the
// saved level: the next one after a completion, the same one after a fall. Once `levels` levels have ended it asks the
// app to quit. It also stands in for the revive offer: an offer is declined at the end of the frame it was made in, so
// the level ends as it did before there was an offer. Lives on an object that survives scene loads.
class AttemptRunner : public platform::Component {
public:
    std::optional<int> levels;  // unset: play on for ever

    int LevelsEnded() const { return levelsEnded_; }

    // Made by the app in the scene that survives loads.
    static AttemptRunner* Create(std::optional<int> levels);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    platform::Routine CRNextAttempt();

private:
    void OnGameStateChanged(Tolvane::IngameState state);
    int levelsEnded_ = 0;
};
