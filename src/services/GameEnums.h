#pragma once

#include <cstdint>
#include <span>

#include "platform/compat/MathMacros.h"
#include "platform/content/EnumNames.h"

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

// Member names, the one source for content, traces and checks (index = value).
inline constexpr const char* kIngameStateNames[] = {"Ingame_Playing", "Ingame_Revive", "Ingame_GameOver",
                                                    "Ingame_CompletedLevel"};
inline constexpr const char* kPlayerStateNames[] = {"Player_Prepare", "Player_Living", "Player_Died",
                                                    "Player_CompletedLevel"};
inline constexpr const char* kItemTypeNames[] = {"COIN"};
inline constexpr const char* kRoadPathTypeNames[] = {"FORWARD_ROAD_PATH", "RIGHT_ROAD_PATH"};
inline constexpr const char* kPillarDirectionNames[] = {"FORWARD", "RIGHT"};
inline constexpr const char* kPillarSurfaceTypeNames[] = {"GRASS", "ROCK", "SAND", "ICE", "SQUARE_CYAN", "SQUARE_RED"};
// The three size enumerations share their member names.
inline constexpr const char* kSizeTypeNames[] = {"SMALL", "NORMAL", "MEDIUM", "BIG", "HUGE"};

constexpr std::span<const char* const> MemberNames(IngameState) { return kIngameStateNames; }
constexpr std::span<const char* const> MemberNames(PlayerState) { return kPlayerStateNames; }
constexpr std::span<const char* const> MemberNames(ItemType) { return kItemTypeNames; }
constexpr std::span<const char* const> MemberNames(RoadPathType) { return kRoadPathTypeNames; }
constexpr std::span<const char* const> MemberNames(PillarDirection) { return kPillarDirectionNames; }
constexpr std::span<const char* const> MemberNames(PillarSurfaceType) { return kPillarSurfaceTypeNames; }
constexpr std::span<const char* const> MemberNames(PillarSizeType) { return kSizeTypeNames; }
constexpr std::span<const char* const> MemberNames(FadingSquareSizeType) { return kSizeTypeNames; }
constexpr std::span<const char* const> MemberNames(CenterPillarSizeType) { return kSizeTypeNames; }

// Each list ends with its enumeration's last member.
static_assert(platform::MemberCount<IngameState>() == 1 + static_cast<int>(IngameState::Ingame_CompletedLevel));
static_assert(platform::MemberCount<PlayerState>() == 1 + static_cast<int>(PlayerState::Player_CompletedLevel));
static_assert(platform::MemberCount<ItemType>() == 1 + static_cast<int>(ItemType::COIN));
static_assert(platform::MemberCount<RoadPathType>() == 1 + static_cast<int>(RoadPathType::RIGHT_ROAD_PATH));
static_assert(platform::MemberCount<PillarDirection>() == 1 + static_cast<int>(PillarDirection::RIGHT));
static_assert(platform::MemberCount<PillarSurfaceType>() == 1 + static_cast<int>(PillarSurfaceType::SQUARE_RED));
static_assert(platform::MemberCount<PillarSizeType>() == 1 + static_cast<int>(PillarSizeType::HUGE));
static_assert(platform::MemberCount<FadingSquareSizeType>() == 1 + static_cast<int>(FadingSquareSizeType::HUGE));
static_assert(platform::MemberCount<CenterPillarSizeType>() == 1 + static_cast<int>(CenterPillarSizeType::HUGE));

// Member names for trace output; a value that names no member gives "Unknown".
template <platform::NamedEnum E>
constexpr const char* ToString(E value) {
    return platform::MemberName(value);
}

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
