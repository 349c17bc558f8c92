/*
 * Pins down the plain data of the level code: enum numbers and names, the conversions between size
 * enums, the defaults of the config types and the key of the saved level. No scene is loaded, and
 * each test builds its own values. Enum checks go through tables of expected numbers and strings,
 * so renumbering or renaming a listed member fails here. The config tests first read an untouched
 * object, then one whose public fields were filled directly, and compare what the getters return.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "level/LevelConfig.h"
#include "level/PillarConfig.h"
#include "level/PillarCreationData.h"
#include "level/PillarSizeTypeFrequency.h"
#include "services/GameEnums.h"
#include "services/PlayerPrefsKey.h"

using namespace Tolvane;

namespace {

// One table row: what the code gives for a member next to what it should give. The names are
// pointers to C strings, so they are compared by content and not by address.
struct EnumCase {
    int32_t value;
    int32_t expected;
    const char* name;
    const char* expectedName;
};

// Builds a row from any enum that has a ToString overload. The compiler picks the overload from
// the member's type, which matters because three size enums share the same member names.
template <typename E>
EnumCase Case(E member, int32_t expected, const char* expectedName) {
    return {static_cast<int32_t>(member), expected, ToString(member), expectedName};
}

}  // namespace

// Other code compares and iterates these values, so they are part of the contract.
TEST(GameEnumsTest, MembersHaveTheirNumericValuesAndNames) {
    // Four bytes each, so the casts to int32_t keep the full value of these enums.
    static_assert(sizeof(IngameState) == 4 && sizeof(PillarSizeType) == 4 && sizeof(PillarSurfaceType) == 4);
    // The expected numbers are written out and not derived from the order of the members, so
    // inserting a member in the middle of an enum shows up as a mismatch. A new member needs its
    // own row, since nothing here notices one that is absent.
    const std::vector<EnumCase> cases = {
        Case(IngameState::Ingame_Playing, 0, "Ingame_Playing"),
        Case(IngameState::Ingame_Revive, 1, "Ingame_Revive"),
        Case(IngameState::Ingame_GameOver, 2, "Ingame_GameOver"),
        Case(IngameState::Ingame_CompletedLevel, 3, "Ingame_CompletedLevel"),
        Case(PlayerState::Player_Prepare, 0, "Player_Prepare"),
        Case(PlayerState::Player_Living, 1, "Player_Living"),
        Case(PlayerState::Player_Died, 2, "Player_Died"),
        Case(PlayerState::Player_CompletedLevel, 3, "Player_CompletedLevel"),
        Case(ItemType::COIN, 0, "COIN"),
        Case(RoadPathType::FORWARD_ROAD_PATH, 0, "FORWARD_ROAD_PATH"),
        Case(RoadPathType::RIGHT_ROAD_PATH, 1, "RIGHT_ROAD_PATH"),
        Case(PillarDirection::FORWARD, 0, "FORWARD"),
        Case(PillarDirection::RIGHT, 1, "RIGHT"),
        Case(PillarSurfaceType::GRASS, 0, "GRASS"),
        Case(PillarSurfaceType::ROCK, 1, "ROCK"),
        Case(PillarSurfaceType::SAND, 2, "SAND"),
        Case(PillarSurfaceType::ICE, 3, "ICE"),
        Case(PillarSurfaceType::SQUARE_CYAN, 4, "SQUARE_CYAN"),
        Case(PillarSurfaceType::SQUARE_RED, 5, "SQUARE_RED"),
        Case(PillarSizeType::SMALL, 0, "SMALL"),
        Case(PillarSizeType::NORMAL, 1, "NORMAL"),
        Case(PillarSizeType::MEDIUM, 2, "MEDIUM"),
        Case(PillarSizeType::BIG, 3, "BIG"),
        Case(PillarSizeType::HUGE, 4, "HUGE"),
        Case(FadingSquareSizeType::SMALL, 0, "SMALL"),
        Case(FadingSquareSizeType::NORMAL, 1, "NORMAL"),
        Case(FadingSquareSizeType::MEDIUM, 2, "MEDIUM"),
        Case(FadingSquareSizeType::BIG, 3, "BIG"),
        Case(FadingSquareSizeType::HUGE, 4, "HUGE"),
        Case(CenterPillarSizeType::SMALL, 0, "SMALL"),
        Case(CenterPillarSizeType::NORMAL, 1, "NORMAL"),
        Case(CenterPillarSizeType::MEDIUM, 2, "MEDIUM"),
        Case(CenterPillarSizeType::BIG, 3, "BIG"),
        Case(CenterPillarSizeType::HUGE, 4, "HUGE"),
    };
    for (const EnumCase& c : cases) {
        // The expected name is added to the failure message, as the numbers alone would not tell
        // which row failed.
        EXPECT_EQ(c.value, c.expected) << c.expectedName;
        EXPECT_STREQ(c.name, c.expectedName);
    }
}

// Most values sit right next to a valid range: IngameState ends at 3, so 4 is the first number
// without a name. Negative and far larger values must also give the fallback text, not a null
// pointer or a read past a name table.
TEST(GameEnumsTest, ValuesThatNameNoMemberPrintAsUnknown) {
    EXPECT_STREQ(ToString(static_cast<IngameState>(4)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<PlayerState>(-1)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<ItemType>(1)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<RoadPathType>(2)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<PillarDirection>(2)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<PillarSurfaceType>(6)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<PillarSizeType>(5)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<FadingSquareSizeType>(-1)), "Unknown");
    EXPECT_STREQ(ToString(static_cast<CenterPillarSizeType>(100)), "Unknown");
}

// The underlying number is carried over for 0 to 4, and anything else becomes 4, which is HUGE. So
// 3 stays 3, while 5 and -1 both give 4.
TEST(GameEnumsTest, PillarSizeMapsToSquareSizesByValueAndEverythingElseToHuge) {
    struct SizeCase {
        int32_t pillarSize;
        int32_t expected;
    };
    // Includes both ends of int32_t, so a negative size must not slip through a check that only
    // looks at the upper bound.
    const SizeCase cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-1, 4}, {100, 4}, {INT32_MAX, 4}, {INT32_MIN, 4},
    };
    for (const SizeCase& c : cases) {
        const auto size = static_cast<PillarSizeType>(c.pillarSize);
        EXPECT_EQ(static_cast<int32_t>(ToFadingSquareSizeType(size)), c.expected) << c.pillarSize;
        EXPECT_EQ(static_cast<int32_t>(ToCenterPillarSizeType(size)), c.expected) << c.pillarSize;
    }
    // Evaluated by the compiler, so both conversions have to stay constexpr.
    static_assert(ToFadingSquareSizeType(PillarSizeType::BIG) == FadingSquareSizeType::BIG);
    static_assert(ToCenterPillarSizeType(PillarSizeType::HUGE) == CenterPillarSizeType::HUGE);
}

// The object is const, so this also requires the getters to be const. The two lists start empty
// and the finish pillar is unset, so code that uses a default config must cope with having no
// pillars at all.
TEST(LevelConfigTest, DefaultCoversLevelsZeroToNineWhiteFourCoinsSpeed70To120NoPillars) {
    const LevelConfig config;
    EXPECT_EQ(config.MinLevel(), 0);
    EXPECT_EQ(config.MaxLevel(), 10);
    EXPECT_EQ(config.BackgroundColor(), platform::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(config.MaxCoinsOnOneRoad(), 4);
    EXPECT_FLOAT_EQ(config.MinRoadPathScalingSpeed(), 70.0f);
    EXPECT_FLOAT_EQ(config.MaxRoadPathScaleSpeed(), 120.0f);
    EXPECT_TRUE(config.ListPillarSizeTypeFrequency().empty());
    EXPECT_TRUE(config.ListPillarConfig().empty());
    EXPECT_FALSE(config.FinishedPillarConfig().has_value());
}

TEST(LevelConfigTest, PropertiesReadTheFieldsTheLoaderFills) {
    LevelConfig config;
    config.minLevel = 10;
    config.maxLevel = 20;
    config.backgroundColor = platform::Color(0.25f, 0.5f, 0.75f, 0.5f);
    config.maxCoinsOnOneRoad = 7;
    config.minRoadPathScalingSpeed = 80.0f;
    config.maxRoadPathScalingSpeed = 95.0f;
    // Brace initialization follows the order of the fields: size then frequency here, and
    // direction, minimum, maximum for the pillars below. Reordering those fields would change what
    // these lines mean.
    config.listPillarSizeTypeFrequency.push_back({PillarSizeType::BIG, 0.3f});
    config.listPillarConfig.push_back({PillarDirection::RIGHT, 12, 20});
    // An entry with nothing filled in keeps the defaults, which the FORWARD check on the second
    // pillar confirms.
    config.listPillarConfig.push_back({});
    config.finishedPillarConfig = PillarConfig{PillarDirection::RIGHT, 11, 13};

    EXPECT_EQ(config.MinLevel(), 10);
    EXPECT_EQ(config.MaxLevel(), 20);
    EXPECT_EQ(config.BackgroundColor(), platform::Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_EQ(config.MaxCoinsOnOneRoad(), 7);
    EXPECT_FLOAT_EQ(config.MinRoadPathScalingSpeed(), 80.0f);
    // The max speed property is the one whose name says "Scale".
    EXPECT_FLOAT_EQ(config.MaxRoadPathScaleSpeed(), 95.0f);
    ASSERT_EQ(config.ListPillarSizeTypeFrequency().size(), 1u);
    EXPECT_EQ(config.ListPillarSizeTypeFrequency()[0].PillarSizeType(), PillarSizeType::BIG);
    EXPECT_FLOAT_EQ(config.ListPillarSizeTypeFrequency()[0].AppearanceFrequency(), 0.3f);
    ASSERT_EQ(config.ListPillarConfig().size(), 2u);
    EXPECT_EQ(config.ListPillarConfig()[0].PillarDirection(), PillarDirection::RIGHT);
    EXPECT_EQ(config.ListPillarConfig()[0].MinPillarDistance(), 12);
    EXPECT_EQ(config.ListPillarConfig()[0].MaxPillarDistance(), 20);
    EXPECT_EQ(config.ListPillarConfig()[1].PillarDirection(), PillarDirection::FORWARD);
    // Must stop the test when the optional is empty, because using -> on an empty optional is
    // undefined.
    ASSERT_TRUE(config.FinishedPillarConfig().has_value());
    EXPECT_EQ(config.FinishedPillarConfig()->MinPillarDistance(), 11);
}

TEST(PillarConfigTest, DefaultPlansAForwardPillarTenToFourteenAway) {
    const PillarConfig config;
    EXPECT_EQ(config.PillarDirection(), PillarDirection::FORWARD);
    // The upper bound is exclusive: 10..14 inclusive.
    EXPECT_EQ(config.MinPillarDistance(), 10);
    EXPECT_EQ(config.MaxPillarDistance(), 15);
}

TEST(PillarSizeTypeFrequencyTest, DefaultIsSmallAtHalfFrequency) {
    const PillarSizeTypeFrequency frequency;
    EXPECT_EQ(frequency.PillarSizeType(), PillarSizeType::SMALL);
    EXPECT_FLOAT_EQ(frequency.AppearanceFrequency(), 0.5f);
}

// The setters neither clamp nor round: -3 stays negative and 10.5 keeps its fraction. That is why
// the distances are compared exactly.
TEST(PillarCreationDataTest, StartsForwardAtZeroAndSettersStoreValuesUnchanged) {
    PillarCreationData data;
    EXPECT_EQ(data.PillarDirection(), PillarDirection::FORWARD);
    EXPECT_EQ(data.PillarDistance(), 0.0f);

    const float distances[] = {13.0f, 29.0f, 10.5f, -3.0f};
    for (float distance : distances) {
        data.SetPillarDistance(distance);
        EXPECT_EQ(data.PillarDistance(), distance);
    }
    data.SetPillarDirection(PillarDirection::RIGHT);
    EXPECT_EQ(data.PillarDirection(), PillarDirection::RIGHT);
    // Going back to FORWARD shows that the setter also works towards the default value, not just
    // away from it.
    data.SetPillarDirection(PillarDirection::FORWARD);
    EXPECT_EQ(data.PillarDirection(), PillarDirection::FORWARD);
}

// Progress is stored under this exact string. With another key an existing save would not be
// found, and the player would start again at level 1.
TEST(PlayerPrefsKeyTest, SavedLevelKeyName) { EXPECT_STREQ(PlayerPrefsKey::SAVED_LEVEL_PPK, "TOLVANE_SAVED_LEVEL"); }
