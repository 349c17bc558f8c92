/*
 * Both queries ask standIn first and PlayerController::Instance second, so a set standIn overrides
 * the player's transform and state together.
 */
#include "player/FollowTarget.h"

#include "player/PlayerController.h"

platform::Transform* FollowTarget::Character() {
    if (platform::Transform* t = standIn.get()) return t;
    PlayerController* player = PlayerController::Instance.get();
    return player ? &player->transform() : nullptr;
}

bool FollowTarget::IsLiving() {
    if (standIn) return standInState == Tolvane::PlayerState::Player_Living;
    const PlayerController* player = PlayerController::Instance.get();
    return player && player->PlayerState() == Tolvane::PlayerState::Player_Living;
}
