/*
 * Checks how a level turns its config into a course: the planning of directions and distances, the
 * choice of sizes, the placing of each pillar with its square and road, and the end of the level.
 * A level begins on the first frame after loading, so configs, content changes and the random seed
 * are put in place before that frame. The start already creates one pillar from the plan; each
 * call to CreateNextPillar takes one more entry, and a call with none left completes the level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "effects/EffectManager.h"
#include "level/CenterPillarController.h"
#include "level/FinishedPillarController.h"
#include "level/LevelTestKit.h"
#include "level/PillarController.h"
#include "player/RoadPathController.h"

using platform::Vector3;
using Tolvane::IngameState;
using Tolvane::LevelConfig;
using Tolvane::PillarDirection;
using Tolvane::PillarSizeType;
using Tolvane::PillarSizeTypeFrequency;

namespace {

// One step of the course. The distance runs along the direction's axis: z for forward, x for
// right.
struct Planned {
    PillarDirection direction;
    float distance;
};

// Adds one helper that puts the plan back together, since the level removes an entry from its list
// when it creates the pillar.
class CourseGenerationTest : public leveltest::LevelFixture {
protected:
    // The whole plan of a started level: the pillar already created by the start (read from
    // where it stands relative to the first pillar) and the entries still to come.
    static std::vector<Planned> PlanOf(const IngameManager& level, const Vector3& firstPillar) {
        std::vector<Planned> plan;
        // No pillar means the level planned nothing, and the result is an empty plan.
        const PillarController* newest = level.GetNewestPillarControl();
        if (!newest) return plan;
        const Vector3 d = newest->transform().position() - firstPillar;
        // Consecutive pillars differ along one axis only, so any offset in x means right and
        // otherwise the distance is in z. Height is left out, which lets this work while the
        // pillar is still rising. It holds only while the newest pillar is the first one created
        // from the plan.
        if (d.x != 0)
            plan.push_back({PillarDirection::RIGHT, d.x});
        else
            plan.push_back({PillarDirection::FORWARD, d.z});
        for (const auto& data : level.ListPillarCreationData())
            plan.push_back({data.PillarDirection(), data.PillarDistance()});
        return plan;
    }
};

// Directions are shuffled with a forward one first; distance ranges stay in the authored order.
TEST_F(CourseGenerationTest, PlanStartsForwardAndKeepsTheAuthoredDistanceRanges) {
    std::set<float> firstDistances;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed needs a fresh level. The framework has already run SetUp once and will run
        // TearDown once more at the end, so this order keeps the calls paired.
        TearDown();
        SetUp();
        // Seeded after the set-up and before the level starts, so that whatever the set-up draws
        // cannot shift the plan.
        platform::Random::InitState(seed);
        IngameManager* level =
            StartLevel({Config({Pillar(PillarDirection::RIGHT, 10, 15), Pillar(PillarDirection::FORWARD, 20, 21),
                                Pillar(PillarDirection::RIGHT, 25, 25)})});
        ASSERT_NE(level, nullptr);
        const std::vector<Planned> plan = PlanOf(*level, Vector3::zero());
        ASSERT_EQ(plan.size(), 3u);
        // Just one of the three entries is forward, so putting it first leaves the two right ones
        // and the order is the same for every seed.
        EXPECT_EQ(plan[0].direction, PillarDirection::FORWARD);
        EXPECT_EQ(plan[1].direction, PillarDirection::RIGHT);
        EXPECT_EQ(plan[2].direction, PillarDirection::RIGHT);
        // The range 10 to 15 was written for a right pillar, yet it applies to the forward one now
        // in first place: directions move, ranges do not.
        EXPECT_GE(plan[0].distance, 10.f);
        EXPECT_LE(plan[0].distance, 14.f);
        EXPECT_EQ(plan[0].distance, std::floor(plan[0].distance));
        // The bounds 20 and 21 leave one possible value, because the upper one is excluded.
        EXPECT_EQ(plan[1].distance, 20.f);
        EXPECT_EQ(plan[2].distance, 25.f);  // equal bounds give that value
        firstDistances.insert(plan[0].distance);
    }
    // Upper bound excluded, every other value reached.
    EXPECT_EQ(firstDistances, (std::set<float>{10, 11, 12, 13, 14}));
}

TEST_F(CourseGenerationTest, SizeDrawTakesTheEntryFarthestFromTheDrawTiesToTheLater) {
    using S = PillarSizeType;
    // With a draw of 0.3 the distances are 0.2 to SMALL and 0.6 to BIG, so BIG is chosen; at 0.7
    // they are 0.6 and 0.2, and SMALL is. An entry's frequency is thus not its probability.
    const std::vector<PillarSizeTypeFrequency> smallBig = {{S::SMALL, 0.1f}, {S::BIG, 0.9f}};
    // Equal frequencies tie for every draw, so the last entry wins whatever the number is.
    const std::vector<PillarSizeTypeFrequency> same = {{S::HUGE, 0.4f}, {S::SMALL, 0.4f}, {S::MEDIUM, 0.4f}};
    // Points at the lists instead of copying them, so they have to outlive the table.
    struct Case {
        const std::vector<PillarSizeTypeFrequency>* list;
        float r;
        S expected;
    };
    // With nothing to choose from, the answer is SMALL.
    const std::vector<PillarSizeTypeFrequency> empty;
    const Case cases[] = {
        {&smallBig, 0.0f, S::BIG},   {&smallBig, 0.3f, S::BIG},   {&smallBig, 0.5f, S::BIG},
        {&smallBig, 0.7f, S::SMALL}, {&smallBig, 1.0f, S::SMALL}, {&same, 0.0f, S::MEDIUM},
        {&same, 0.9f, S::MEDIUM},    {&same, 1.2f, S::MEDIUM},    {&empty, 0.0f, S::SMALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r = " + std::to_string(c.r));
        EXPECT_EQ(IngameManager::PickPillarSizeType(*c.list, c.r), c.expected);
    }
}

TEST_F(CourseGenerationTest, AnEmptySizeListGivesSmallPillars) {
    // Three entries keep the newest pillar an ordinary one. With a single entry it would be the
    // finish pillar, whose square follows another rule.
    LevelConfig config = Config({Pillar(PillarDirection::FORWARD, 12, 13), Pillar(PillarDirection::FORWARD, 12, 13),
                                 Pillar(PillarDirection::FORWARD, 12, 13)});
    config.listPillarSizeTypeFrequency.clear();
    IngameManager* level = StartLevel({config});
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetNewestPillarControl(), nullptr);
    EXPECT_EQ(level->GetNewestPillarControl()->pillarSizeType, PillarSizeType::SMALL);
    EXPECT_EQ(level->GetNewestCenterPillarControl()->centerPillarSizeType, Tolvane::CenterPillarSizeType::SMALL);
}

// Where the new pillar, its square and its road go, and how the rise and the touch lock line up.
TEST_F(CourseGenerationTest, NewPillarRisesAheadWithItsSquareAndARoadOnThePreviousEdge) {
    // The axis is where the next pillar lies from the previous one; the angles are those that
    // stand its road upright.
    struct Case {
        PillarDirection direction;
        Vector3 axis;
        Vector3 roadAngles;
    };
    const Case cases[] = {
        {PillarDirection::FORWARD, Vector3::forward(), Vector3(270, 0, 0)},
        {PillarDirection::RIGHT, Vector3::right(), Vector3(0, 0, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Tolvane::ToString(c.direction));
        TearDown();
        SetUp();
        // The first pillar comes from the one FORWARD entry, the second from a c.direction one.
        IngameManager* level = LoadIngame();
        ASSERT_NE(level, nullptr);
        // Equal bounds make each distance exact, so positions can be compared without a tolerance.
        // The third entry keeps the second pillar from being the last.
        level->listLevelConfig = {Config(
            {Pillar(PillarDirection::FORWARD, 12, 12), Pillar(c.direction, 16, 16), Pillar(c.direction, 12, 12)})};
        level->testingLevel = 3;
        Frame();
        PillarController* first = level->GetNewestPillarControl();
        ASSERT_NE(first, nullptr);
        // Half a second, more than the 0.4 s of the rise, so the first pillar is at its final
        // height when its edges are read below.
        Frames(30);  // risen and stood on
        level->CreateNextPillar();

        PillarController* pillar = level->GetNewestPillarControl();
        ASSERT_NE(pillar, nullptr);
        ASSERT_NE(pillar, first);
        EXPECT_EQ(pillar->pillarSizeType, PillarSizeType::BIG);
        const Vector3 target = first->transform().position() + c.axis * 16.f;
        // Placed 20 low; the rise's first step has already run, one frame of 0.4 s.
        const Vector3 placed = pillar->transform().position();
        EXPECT_EQ(placed.x, target.x);
        EXPECT_EQ(placed.z, target.z);
        // The rise takes 24 frames, so one step lifts the pillar by 20 / 24, from -20 to about
        // -19.17.
        EXPECT_NEAR(placed.y, -20.f + 20.f / 24.f, 1e-4f);
        CenterPillarController* square = level->GetNewestCenterPillarControl();
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->centerPillarSizeType, Tolvane::CenterPillarSizeType::BIG);
        // As a child of the pillar the square rises with it and needs no movement of its own.
        EXPECT_EQ(square->transform().parent(), &pillar->transform());
        EXPECT_EQ(square->transform().position(), placed);
        EXPECT_TRUE(square->gameObject().activeInHierarchy());

        RoadPathController* road = level->NewestRoadPathControl();
        ASSERT_NE(road, nullptr);
        EXPECT_TRUE(road->gameObject().activeSelf());
        EXPECT_EQ(road->roadPathType, c.direction == PillarDirection::RIGHT ? Tolvane::RoadPathType::RIGHT_ROAD_PATH
                                                                            : Tolvane::RoadPathType::FORWARD_ROAD_PATH);
        // The road starts at the edge of the pillar being left, on the side facing the new one.
        const Vector3 edge =
            c.direction == PillarDirection::RIGHT ? first->GetRightCornerPosition() : first->GetForwardCornerPosition();
        EXPECT_EQ(road->transform().position(), edge);
        EXPECT_LT(Vector3::Distance(road->transform().eulerAngles(), c.roadAngles), 1e-3f);
        // Growing axis straight up.
        const Vector3 growth =
            c.direction == PillarDirection::RIGHT ? road->transform().right() : road->transform().forward();
        EXPECT_LT(Vector3::Distance(growth, Vector3::up()), 1e-5f);
        EXPECT_EQ(level->PreviousPillarControl(), pillar);
        // Of the three entries the start used one and the call above another.
        EXPECT_EQ(level->ListPillarCreationData().size(), 1u);
    }
}

TEST_F(CourseGenerationTest, OnePillarLevelIsAFinishPillarWithAMediumSquareThenCompletes) {
    IngameManager* level = StartLevel({Config({Pillar(PillarDirection::FORWARD, 11, 12)}, PillarSizeType::SMALL)});
    ASSERT_NE(level, nullptr);
    // The plan is already empty here, but the level goes on playing: only the next request for a
    // pillar completes it.
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_Playing);
    PillarController* finish = level->GetNewestPillarControl();
    ASSERT_NE(finish, nullptr);
    EXPECT_NE(finish->GetComponent<FinishedPillarController>(), nullptr);
    ASSERT_NE(level->GetNewestCenterPillarControl(), nullptr);
    EXPECT_EQ(level->GetNewestCenterPillarControl()->centerPillarSizeType, Tolvane::CenterPillarSizeType::MEDIUM);
    EXPECT_TRUE(level->ListPillarCreationData().empty());
    level->CreateNextPillar();
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_CompletedLevel);
    // Completing creates nothing, so the finish pillar stays the newest.
    EXPECT_EQ(level->GetNewestPillarControl(), finish);
}

// The seeded draws of a one-pillar level, in order: the road speed, the planning (its one index,
// then its distance), and a size for the finish pillar that is then thrown away. Skipping that
// draw or reordering any of them would change every course of a seeded run.
TEST_F(CourseGenerationTest, OnePillarLevelDrawsSpeedIndexDistanceAndADiscardedSize) {
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    LevelConfig config = Config({Pillar(PillarDirection::FORWARD, 10, 15)}, PillarSizeType::SMALL);
    level->listLevelConfig = {config};
    level->testingLevel = 1;
    // Comes after loading and directly before the frame that starts the level, so just the start's
    // own draws are counted.
    platform::Random::InitState(5);
    Frame();
    // The next raw value shows where the generator stands. It matches the replay below only if
    // both consumed the same amount of randomness.
    const uint64_t after = platform::Random::NextBits();

    platform::Random::InitState(5);
    const float speed = platform::Random::Range(config.minRoadPathScalingSpeed, config.maxRoadPathScalingSpeed);
    // The upper bound is excluded, so this can only give 0, but the call still advances the
    // generator and has to be replayed.
    platform::Random::Range(0, 1);
    const int distance = platform::Random::Range(10, 15);
    platform::Random::Range(0.f, 0.5f);
    EXPECT_EQ(after, platform::Random::NextBits());
    EXPECT_EQ(level->RoadPathScaleUpSpeed(), speed);
    ASSERT_NE(level->GetNewestPillarControl(), nullptr);
    const Vector3 first = PoolManager::Instance->ListPillarControl()[0]->transform().position();
    // The pool's first pillar is the one the course begins on; the z offset from it is the planned
    // distance.
    EXPECT_EQ(level->GetNewestPillarControl()->transform().position().z - first.z, static_cast<float>(distance));
}

// Content checks make these impossible for shipped content; content changed at run time must
// still not crash: a missing finish pillar falls back to a NORMAL one, missing squares are skipped.
TEST_F(CourseGenerationTest, MissingFinishPillarOrSquaresAtRunTimeSkipTheStepNotTheLevel) {
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    level->listLevelConfig = {Config({Pillar(PillarDirection::FORWARD, 12, 13)})};
    level->testingLevel = 1;
    // Only the finish pillars are taken away. The ordinary ones stay, and the fallback needs them.
    for (Tolvane::PillarTypeData& data : PoolManager::Instance->pillarTypeDatas) data.finishedPillarControl = nullptr;
    PoolManager::Instance->centerPillarControllers.clear();
    ASSERT_NE(EffectManager::Instance.get(), nullptr);
    EffectManager::Instance->fadingSquareControllers.clear();
    Frame();

    PillarController* pillar = level->GetNewestPillarControl();
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->GetComponent<FinishedPillarController>(), nullptr);
    EXPECT_EQ(pillar->pillarSizeType, PillarSizeType::NORMAL);
    EXPECT_TRUE(pillar->gameObject().activeSelf());
    EXPECT_EQ(level->GetNewestCenterPillarControl(), nullptr);
    ASSERT_NE(level->NewestRoadPathControl(), nullptr);
    EXPECT_TRUE(level->NewestRoadPathControl()->gameObject().activeSelf());
    // With no square left to copy, the request has to pass without adding an entry to the pool.
    level->CreateFadingSquare(pillar->transform().position(), pillar->pillarSizeType);
    EXPECT_TRUE(EffectManager::Instance->ListFadingSquareControl().empty());
    Frames(30);
    // The fallback pillar ends the course just as a finish pillar would.
    level->CreateNextPillar();
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_CompletedLevel);
}

// Content is rejected at load for this; a config made in code must not hang the planner.
TEST_F(CourseGenerationTest, ConfigWithoutAForwardPillarPlansNothingAndCompletes) {
    // The plan has to begin with a forward pillar and this config has none, so no first entry can
    // ever be found.
    IngameManager* level = StartLevel({Config({Pillar(PillarDirection::RIGHT, 10, 15)})});
    ASSERT_NE(level, nullptr);
    // Completed by the start itself, with no call to CreateNextPillar.
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_CompletedLevel);
    EXPECT_EQ(level->GetNewestPillarControl(), nullptr);
}

TEST_F(CourseGenerationTest, PillarsPassedCountTowardsTheLevel) {
    std::vector<Tolvane::PillarConfig> pillars(8, Pillar(PillarDirection::FORWARD, 10, 11));
    IngameManager* level = StartLevel({Config(pillars)});
    ASSERT_NE(level, nullptr);
    // The total counts the config's entries, not the pillars created so far.
    EXPECT_EQ(level->TotalPillars(), 8);
    for (int i = 1; i <= 8; ++i) {
        // Each call adds exactly one. The car does not drive here, so the count follows the calls
        // and not its position.
        level->UpdatePillarPassed(0.5f);
        EXPECT_EQ(level->TotalPillarsPassed(), i);
    }
}

}  // namespace
