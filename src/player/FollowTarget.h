#pragma once
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "services/GameEnums.h"

// What the camera rig and the object resetter follow: the scene's character
// (PlayerController::Instance). Both only move while it is alive, so the camera watches a fall
// from where the car left the road.
struct FollowTarget {
    // The character's transform whatever its state; null when there is no character.
    static platform::Transform* Character();
    // True only while there is a character and it is Player_Living.
    static bool IsLiving();

    // Tests: a plain object standing in for the character, in the state given.
    static inline platform::LocalRef<platform::Transform> standIn;
    static inline platform::EngineLocal<Tolvane::PlayerState> standInState{Tolvane::PlayerState::Player_Living};
};
