#pragma once

#include <cstdint>

// Enumerations exchanged between the level, player, effects and screen code.
// Their numeric values are relied upon (size mappings, music order), so members
// are numbered from 0 in declared order without gaps.
namespace Tolvane {

enum class IngameState : int32_t {
    Ingame_Playing = 0,
    Ingame_Revive = 1,
    Ingame_GameOver = 2,
    Ingame_CompletedLevel = 3,
};

enum class PlayerState : int32_t {
    Player_Prepare = 0,
    Player_Living = 1,
    Player_Died = 2,
    Player_CompletedLevel = 3,
};

enum class ItemType : int32_t {
    COIN = 0,
};

enum class RoadPathType : int32_t {
    FORWARD_ROAD_PATH = 0,
    RIGHT_ROAD_PATH = 1,
};

// FORWARD is world +Z, RIGHT is world +X.
enum class PillarDirection : int32_t {
    FORWARD = 0,
    RIGHT = 1,
};

enum class PillarSurfaceType : int32_t {
    GRASS = 0,
    ROCK = 1,
    SAND = 2,
    ICE = 3,
    SQUARE_CYAN = 4,
    SQUARE_RED = 5,
};

enum class PillarSizeType : int32_t {
    SMALL = 0,
    NORMAL = 1,
    MEDIUM = 2,
    BIG = 3,
    HUGE = 4,
};

enum class FadingSquareSizeType : int32_t {
    SMALL = 0,
    NORMAL = 1,
    MEDIUM = 2,
    BIG = 3,
    HUGE = 4,
};

enum class CenterPillarSizeType : int32_t {
    SMALL = 0,
    NORMAL = 1,
    MEDIUM = 2,
    BIG = 3,
    HUGE = 4,
};

// Member names for trace output; a value that names no member gives "Unknown".
constexpr const char* ToString(IngameState value) {
    switch (value) {
        case IngameState::Ingame_Playing: return "Ingame_Playing";
        case IngameState::Ingame_Revive: return "Ingame_Revive";
        case IngameState::Ingame_GameOver: return "Ingame_GameOver";
        case IngameState::Ingame_CompletedLevel: return "Ingame_CompletedLevel";
    }
    return "Unknown";
}

constexpr const char* ToString(PlayerState value) {
    switch (value) {
        case PlayerState::Player_Prepare: return "Player_Prepare";
        case PlayerState::Player_Living: return "Player_Living";
        case PlayerState::Player_Died: return "Player_Died";
        case PlayerState::Player_CompletedLevel: return "Player_CompletedLevel";
    }
    return "Unknown";
}

constexpr const char* ToString(ItemType value) {
    switch (value) {
        case ItemType::COIN: return "COIN";
    }
    return "Unknown";
}

constexpr const char* ToString(RoadPathType value) {
    switch (value) {
        case RoadPathType::FORWARD_ROAD_PATH: return "FORWARD_ROAD_PATH";
        case RoadPathType::RIGHT_ROAD_PATH: return "RIGHT_ROAD_PATH";
    }
    return "Unknown";
}

constexpr const char* ToString(PillarDirection value) {
    switch (value) {
        case PillarDirection::FORWARD: return "FORWARD";
        case PillarDirection::RIGHT: return "RIGHT";
    }
    return "Unknown";
}

constexpr const char* ToString(PillarSurfaceType value) {
    switch (value) {
        case PillarSurfaceType::GRASS: return "GRASS";
        case PillarSurfaceType::ROCK: return "ROCK";
        case PillarSurfaceType::SAND: return "SAND";
        case PillarSurfaceType::ICE: return "ICE";
        case PillarSurfaceType::SQUARE_CYAN: return "SQUARE_CYAN";
        case PillarSurfaceType::SQUARE_RED: return "SQUARE_RED";
    }
    return "Unknown";
}

namespace detail {
// The three size enumerations share their member names.
constexpr const char* SizeName(int32_t value) {
    switch (value) {
        case 0: return "SMALL";
        case 1: return "NORMAL";
        case 2: return "MEDIUM";
        case 3: return "BIG";
        case 4: return "HUGE";
    }
    return "Unknown";
}
}  // namespace detail

constexpr const char* ToString(PillarSizeType value) { return detail::SizeName(static_cast<int32_t>(value)); }

constexpr const char* ToString(FadingSquareSizeType value) { return detail::SizeName(static_cast<int32_t>(value)); }

constexpr const char* ToString(CenterPillarSizeType value) { return detail::SizeName(static_cast<int32_t>(value)); }

// Sizes 0..3 keep their value; HUGE and anything out of range (e.g. a value read
// from bad content) become HUGE, so every pillar still gets a square.
constexpr FadingSquareSizeType ToFadingSquareSizeType(PillarSizeType size) {
    const int32_t value = static_cast<int32_t>(size);
    return (value >= 0 && value <= 3) ? static_cast<FadingSquareSizeType>(value) : FadingSquareSizeType::HUGE;
}

constexpr CenterPillarSizeType ToCenterPillarSizeType(PillarSizeType size) {
    const int32_t value = static_cast<int32_t>(size);
    return (value >= 0 && value <= 3) ? static_cast<CenterPillarSizeType>(value) : CenterPillarSizeType::HUGE;
}

}  // namespace Tolvane
