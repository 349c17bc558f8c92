// The road: growing under the touch, the lock, the verdict at its boundaries and the coins it lays.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "level/CenterPillarController.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayTestKit.h"

namespace {

using platform::Vector3;
using playtest::kRoadStart;

// Target pillar at z = 10 (BIG): edges 7.5 and 12.5, centre square 9.4 to 10.6; the margins are
// the road's own.
constexpr float kOver = RoadPathController::kOvershootMargin;
constexpr float kShort = RoadPathController::kShortMargin;
struct VerdictCase {
    const char* name;
    float end;  // z of the laid road's far end
    const char* kind;
    int coins;
    const char* clip;  // the landing's sound, or "" for none
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name << " (end " << c.end << ")"; }

class RoadVerdictTest : public playtest::PlayFixture, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(RoadVerdictTest, FarEndDecidesTheVerdictItsSoundAndItsCoins) {
    const VerdictCase& c = GetParam();
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    Lay(*road, c.end - kRoadStart);
    ASSERT_TRUE(RunUntil([&] { return Judged(); }, 120));

    EXPECT_EQ(Verdicts(), std::vector<std::string>{c.kind});
    EXPECT_EQ(static_cast<int>(ActiveCoins().size()), c.coins);
    const int built = OneShots("builtBridge"), centre = OneShots("builtAtCenterBridge");
    EXPECT_EQ(built, std::string(c.clip) == "builtBridge" ? 1 : 0);
    EXPECT_EQ(centre, std::string(c.clip) == "builtAtCenterBridge" ? 1 : 0);
    // Laid flat along +z, from where it was stood up.
    EXPECT_LT(platform::Quaternion::Angle(road->transform().rotation(), platform::Quaternion::identity()), 1e-4f);
    EXPECT_NEAR(road->meshRenderer->bounds().max().z, c.end, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RoadVerdictTest,
    ::testing::Values(VerdictCase{"ExactlyMarginBeyondFarEdge", 12.5f + kOver, "landing", 1, "builtBridge"},
                      VerdictCase{"JustPastTheMargin", 12.5f + kOver + 0.01f, "overshoot", 0, ""},
                      VerdictCase{"SpanningThePillarAndMore", 20.f, "overshoot", 0, ""},
                      VerdictCase{"ExactlyMarginBeforeNearEdge", 7.5f - kShort, "short", 0, ""},
                      VerdictCase{"JustInsideTheShortMargin", 7.5f - kShort + 0.01f, "landing", 1, "builtBridge"},
                      VerdictCase{"OnTheSquaresNearEdge", 9.4f, "landing", 1, "builtBridge"},
                      VerdictCase{"OnTheSquaresFarEdge", 10.6f, "landing", 1, "builtBridge"},
                      VerdictCase{"JustInsideTheSquaresNearEdge", 9.41f, "center", 2, "builtAtCenterBridge"},
                      VerdictCase{"JustInsideTheSquaresFarEdge", 10.59f, "center", 3, "builtAtCenterBridge"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// A right road is judged along x: after a forward pillar at z = 10 comes a right one at x = 10
// (BIG: edges 7.5 and 12.5, square 9.4 to 10.6; a forward finish pillar follows); coins lie
// along the road at z = 10.
class RightRoadVerdictTest : public playtest::PlayFixture, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(RightRoadVerdictTest, FarEndAlongXDecidesTheVerdict) {
    const VerdictCase& c = GetParam();
    Tolvane::LevelConfig config = Course({10});
    config.listPillarConfig.push_back(Pillar(Tolvane::PillarDirection::RIGHT, 10, 10));
    config.listPillarConfig.push_back(Pillar(Tolvane::PillarDirection::FORWARD, 10, 10));
    ASSERT_TRUE(StartLevel({config}));
    LandOnCentre();
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    ASSERT_EQ(road->RoadPathType(), Tolvane::RoadPathType::RIGHT_ROAD_PATH);
    const size_t verdictsBefore = Verdicts().size();
    Lay(*road, c.end - road->transform().position().x);
    ASSERT_TRUE(RunUntil([&] { return Verdicts().size() > verdictsBefore; }, 120));

    EXPECT_EQ(Verdicts().back(), c.kind);
    EXPECT_NEAR(road->meshRenderer->bounds().max().x, c.end, 1e-4f);
    std::vector<ItemController*> coins = ActiveCoins();
    EXPECT_EQ(static_cast<int>(coins.size()), c.coins);
    for (ItemController* coin : coins) EXPECT_FLOAT_EQ(coin->transform().position().z, 10.f);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RightRoadVerdictTest,
    ::testing::Values(VerdictCase{"ExactlyMarginBeyondFarEdge", 12.5f + kOver, "landing", 1, "builtBridge"},
                      VerdictCase{"JustPastTheMargin", 12.5f + kOver + 0.01f, "overshoot", 0, ""},
                      VerdictCase{"ExactlyMarginBeforeNearEdge", 7.5f - kShort, "short", 0, ""},
                      VerdictCase{"InsideTheSquare", 10.f, "center", 2, "builtAtCenterBridge"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// Coins of a landing: how many and where, by road length and the level's cap.
struct CoinCase {
    const char* name;
    int distance;  // of the target pillar
    float end;
    int maxCoins;
    std::vector<float> coinZ;  // in the order they are laid
    int centreSounds;
};

void PrintTo(const CoinCase& c, std::ostream* os) {
    *os << c.name << " (end " << c.end << ", cap " << c.maxCoins << ")";
}

class RoadCoinTest : public playtest::PlayFixture, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(RoadCoinTest, LandingLaysItsCoinsFromTheMiddleOfTheRoadsTop) {
    const CoinCase& c = GetParam();
    ASSERT_TRUE(StartLevel({Course({c.distance, c.distance}, c.maxCoins)}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    CenterPillarController* square = IngameManager::Instance->GetNewestCenterPillarControl();
    ASSERT_TRUE(square);
    Lay(*road, c.end - kRoadStart);
    ASSERT_TRUE(RunUntil([&] { return Judged(); }, 120));

    // The pool hands coins out in creation order, so its list is the order they were laid.
    const float roadTop = road->GetComponent<platform::MeshRenderer>()->bounds().max().y;
    std::vector<float> z;
    for (ItemController* coin : ActiveCoins()) {
        const Vector3 p = coin->transform().position();
        EXPECT_FLOAT_EQ(p.x, 0.f);
        EXPECT_NEAR(p.y, roadTop, 1e-5f);
        z.push_back(p.z);
    }
    ASSERT_EQ(z.size(), c.coinZ.size());
    for (size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], c.coinZ[i], 1e-4f) << "coin " << i;
    EXPECT_EQ(OneShots("builtAtCenterBridge"), c.centreSounds);
    // A centre landing, with or without coins, spreads the square out.
    Frames(10);
    EXPECT_GT(square->transform().localScale().x, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Landings, RoadCoinTest,
                         ::testing::Values(
                             // Extent 10: P at the middle (6.5), then 2 back, 2 on, 4 back.
                             CoinCase{"TenLongCappedAtFive", 11, 11.5f, 5, {6.5f, 4.5f, 8.5f, 2.5f}, 1},
                             CoinCase{"TenLongCappedAtTwo", 11, 11.5f, 2, {6.5f, 4.5f}, 1},
                             CoinCase{"ShorterThanFourLaysNone", 5, 5.4f, 4, {}, 0},
                             CoinCase{"CapOfZeroLaysNone", 11, 11.5f, 0, {}, 0}),
                         [](const ::testing::TestParamInfo<CoinCase>& info) { return std::string(info.param.name); });

class RoadTouchTest : public playtest::PlayFixture {};

TEST_F(RoadTouchTest, PlainLandingLaysOneCoinEvenWithACapOfZero) {
    ASSERT_TRUE(StartLevel({Course({10, 10}, 0)}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    Lay(*road, 12.f - kRoadStart);
    ASSERT_TRUE(RunUntil([&] { return Judged(); }, 120));
    EXPECT_EQ(Verdicts(), std::vector<std::string>{"landing"});
    ASSERT_EQ(ActiveCoins().size(), 1u);
    EXPECT_NEAR(ActiveCoins()[0]->transform().position().z, kRoadStart + 10.5f * 0.5f, 1e-4f);
}

TEST_F(RoadTouchTest, HeldTouchGrowsAtTheLevelsSpeedAndIsReadOnlyAfterTheLock) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    IngameManager* level = IngameManager::Instance.get();
    RoadPathController* road = level->NewestRoadPathControl();
    ASSERT_TRUE(road);
    // Pressed while the road is locked (0.4 s rise + 0.05 s) and held through the lock.
    platform::Input::Press();
    int lockedFrames = 0;
    while (road->IsTouchDisabled() && lockedFrames < 100) {
        Frame();
        ++lockedFrames;
        if (road->IsTouchDisabled()) {
            EXPECT_EQ(road->transform().localScale(), Vector3::zero()) << "grew while locked";
        }
    }
    EXPECT_NEAR(lockedFrames * kStep, 0.45, 2 * kStep);
    // The lock ended after this frame's updates: the next held frame grows it.
    Frame();
    const Vector3 first = road->transform().localScale();  // 60 units/s for 1/60 s
    EXPECT_EQ(first.x, 1.f);
    EXPECT_EQ(first.y, 1.f);
    EXPECT_NEAR(first.z, 1.f, 1e-5f);
    Frames(29);
    EXPECT_NEAR(road->transform().localScale().z, 30.f, 1e-3f);
    EXPECT_FALSE(Judged());
}

TEST_F(RoadTouchTest, ReleaseDuringTheLockIsIgnoredAndTheRoadWaitsForTheNextTouch) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = IngameManager::Instance->NewestRoadPathControl();
    ASSERT_TRUE(road);
    platform::Input::Press();
    Frames(5);
    platform::Input::Release();
    Frames(60);
    EXPECT_FALSE(road->IsTouchDisabled());
    EXPECT_EQ(road->transform().localScale(), Vector3::zero());
    EXPECT_FALSE(Judged());
    EXPECT_EQ(road->transform().eulerAngles(), Vector3(270, 0, 0));  // still standing
}

TEST_F(RoadTouchTest, PressAndReleaseInOneFrameLaysAZeroRoadThatIsShort) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    platform::Input::Press();
    platform::Input::Release();
    Frame();
    EXPECT_EQ(road->transform().localScale(), Vector3::zero());
    EXPECT_TRUE(road->IsTouchDisabled());  // released: laid for good
    ASSERT_TRUE(RunUntil([&] { return Judged(); }, 120));
    EXPECT_EQ(Verdicts(), std::vector<std::string>{"short"});
    EXPECT_EQ(road->transform().localScale(), Vector3::zero());
}

TEST_F(RoadTouchTest, TipBackAndSwingTakeTheirTimesWithTheDefaults) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    Lay(*road, 8.5f);  // the release frame is the first of the tip-back
    int frames = 1;
    float leanest = 270;
    while (!Judged() && frames < 200) {
        if (road->transform().rotation() != platform::Quaternion::identity() && frames <= 18)
            leanest = std::min(leanest, road->transform().eulerAngles().x);
        Frame();
        ++frames;
    }
    // 0.3 s leaning back to 260°, then 100° at 300°/s: about 0.633 s in all.
    EXPECT_NEAR(leanest, 260.f, 1e-3f);
    EXPECT_NEAR(frames * kStep, 0.3 + 1.0 / 3, 2.5 * kStep);
}

}  // namespace
