#pragma once
#include "platform/core/Component.h"
#include "platform/core/Locals.h"
#include "services/GameEnums.h"

namespace Tolvane {

// What the level tells the services, which sit below it and so cannot name it.
class LevelSession {
public:
    virtual Tolvane::IngameState IngameState() const = 0;
    // The answer to a revive offer: play on, or end the level.
    virtual void SetContinueGame() = 0;
    virtual void GameOver() = 0;

protected:
    ~LevelSession() = default;
};

// The game's state changes, raised by the level controller and the car, heard by the services
// and the screens; usable while no level exists.
class GameEvents {
public:
    // Raised synchronously inside a change of the level's state, only when the state really
    // changes; handlers run in subscription order.
    static inline platform::LocalEvent<Tolvane::IngameState> GameStateChanged;
    // Raised on every change of the car's state.
    static inline platform::LocalEvent<Tolvane::PlayerState> PlayerStateChanged;

    // The level controller that is live, or null: set by the level as it wakes and goes.
    static LevelSession* Level() { return level_ ? session_.get() : nullptr; }
    static void SetLevel(platform::Component* level, LevelSession* session) {
        level_ = level;
        session_ = session;
    }

private:
    static inline platform::LocalRef<platform::Component> level_;
    static inline platform::EngineLocal<LevelSession*> session_{nullptr};
};

}  // namespace Tolvane
