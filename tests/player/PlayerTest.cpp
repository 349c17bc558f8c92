// The car: its skin, turning, the landing drive, the two failing drives, death and the revive.
#include <cmath>
#include <utility>

#include "effects/TrailController.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Prefs.h"
#include "player/PlayTestKit.h"
#include "services/GameEvents.h"
#include "services/ServicesManager.h"
#include "skins/SkinContainer.h"

namespace {

using platform::Quaternion;
using platform::Vector3;
using playtest::kRoadStart;
using Tolvane::IngameState;

// Notes where the car was when the level heard of its death.
class DeathProbe : public platform::Component {
public:
    bool heard = false;
    float carY = 0;
    void OnStateChanged(IngameState state) {
        if (state != IngameState::Ingame_GameOver && state != IngameState::Ingame_Revive) return;
        heard = true;
        if (PlayerController* car = PlayerController::Instance.get()) carY = car->transform().position().y;
    }
    // Each change of the car's state with the state the car still read while telling of it.
    std::vector<std::pair<Tolvane::PlayerState, Tolvane::PlayerState>> playerChanges;
    void OnPlayerStateChanged(Tolvane::PlayerState state) {
        if (PlayerController* car = PlayerController::Instance.get())
            playerChanges.push_back({state, car->PlayerState()});
    }
};

class PlayerTest : public playtest::PlayFixture {
protected:
    DeathProbe* ListenForDeath() {
        auto* probe = platform::GameObject::Create("DeathProbe")->AddComponent<DeathProbe>();
        Tolvane::GameEvents::GameStateChanged.Add<&DeathProbe::OnStateChanged>(probe);
        Tolvane::GameEvents::PlayerStateChanged.Add<&DeathProbe::OnPlayerStateChanged>(probe);
        return probe;
    }
};

TEST_F(PlayerTest, LandingDriveCountsThePillarDragsTrailsAndAsksForTheNextPillarOnArrival) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    IngameManager* level = IngameManager::Instance.get();
    PlayerController* car = Car();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->PlayerState(), Tolvane::PlayerState::Player_Living);
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    Lay(*road, 10.f - kRoadStart);  // the centre: 3 coins
    ASSERT_TRUE(RunUntil([&] { return car->LeftTrail() != nullptr; }, 120));

    // The drive has begun: the pillar counted, a trail on each anchor.
    EXPECT_EQ(level->TotalPillarsPassed(), 1);
    ASSERT_TRUE(car->RightTrail());
    EXPECT_EQ(car->LeftTrail()->transform().parent(), car->leftTrailTrans.get());
    EXPECT_EQ(car->RightTrail()->transform().parent(), car->rightTrailTrans.get());
    TrailController* left = car->LeftTrail();
    EXPECT_EQ(level->ListPillarCreationData().size(), 1u);

    // 10 units at 10 units/s; the next pillar comes in the first frame after the car arrived.
    int frames = 0;
    while (car->transform().position().z < 10.f && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kStep, 1.0, 2 * kStep);
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 10));
    EXPECT_EQ(level->ListPillarCreationData().size(), 1u) << "next pillar before the drive was over";
    EXPECT_TRUE(car->LeftTrail());
    Frame();
    EXPECT_TRUE(level->ListPillarCreationData().empty());
    EXPECT_NE(level->NewestRoadPathControl(), road);
    EXPECT_EQ(car->SavedPosition(), Vector3(0, 0, 10));
    // The trails are let go where they are and fade out by themselves.
    EXPECT_EQ(car->LeftTrail(), nullptr);
    EXPECT_EQ(left->transform().parent(), nullptr);
    EXPECT_TRUE(left->gameObject().activeInHierarchy());
    EXPECT_GT(left->trailRenderer->pointCount(), 10);
    // Every coin on the road was picked up on the way.
    EXPECT_EQ(Tolvane::ServicesManager::Instance->CoinManager()->CollectedCoins(), 3);
    EXPECT_EQ(Events("coin").size(), 3u);
    EXPECT_EQ(Events("coin").back()["collected"], 3);
    EXPECT_EQ(OneShots("collectCoin"), 3);
    EXPECT_TRUE(ActiveCoins().empty());
}

TEST_F(PlayerTest, ZeroLengthRoadEndsInAFallBelowTheDeathHeightEvenOverSolidPillars) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    // Solid pillars and roads, as content may give them: the falling car must not rest on them.
    for (const auto& ref : PoolManager::Instance->ListPillarControl())
        ref->gameObject().AddComponent<platform::BoxCollider>();
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    road->gameObject().AddComponent<platform::BoxCollider>();
    DeathProbe* probe = ListenForDeath();

    platform::Input::Press();
    platform::Input::Release();
    Frame();
    PlayerController* car = Car();
    float lastY = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!probe->heard) lastY = car->transform().position().y;
            return probe->heard;
        },
        600));
    EXPECT_EQ(Verdicts(), std::vector<std::string>{"short"});
    // It drove to its own pillar's edge, where the zero road stands, and fell from there.
    EXPECT_EQ(IngameManager::Instance->IngameState(), IngameState::Ingame_GameOver);
    EXPECT_LE(probe->carY, -20.f);
    EXPECT_GT(lastY, -20.f);  // heard in the first frame at or below, not later
    EXPECT_FALSE(car->meshRenderer->enabled);
    EXPECT_TRUE(car->rigid->isKinematic());  // frozen where it ended
    EXPECT_NEAR(car->SavedAngles().y, 0.f, 1e-4f);
    const auto players = Events("player");
    ASSERT_GE(players.size(), 2u);
    EXPECT_EQ(players.back()["state"], "Player_Died");
    // Told before the change takes effect, once.
    using PS = Tolvane::PlayerState;
    EXPECT_EQ(probe->playerChanges, (std::vector<std::pair<PS, PS>>{{PS::Player_Died, PS::Player_Living}}));
}

TEST_F(PlayerTest, ShortRoadFallsWithTheCarWhichIsPulledDownOnlyAfterAFifthOfASecond) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    Lay(*road, 4.f);  // ends at 5.5, far short of 7.5
    PlayerController* car = Car();
    ASSERT_TRUE(RunUntil([&] { return car->PlayerState() == Tolvane::PlayerState::Player_Died; }, 300));
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 5.5f));
    EXPECT_FALSE(car->rigid->isKinematic());

    // Gravity alone at first; then straight down at 10 units/s.
    int frames = 0;
    while (car->rigid->velocity().y > -9.99f && frames < 60) {
        EXPECT_GT(car->rigid->velocity().y, -2.5f);
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames * kStep, 0.2, 1.5 * kStep);
    EXPECT_FLOAT_EQ(car->rigid->velocity().y, -10.f);

    // The road hangs from its near end, growth axis down, top towards the pillar, and drops.
    Frames(12);
    EXPECT_LT(
        Quaternion::Angle(road->transform().rotation(), Quaternion::LookRotation(Vector3::down(), Vector3::forward())),
        1e-3f);
    const float y = road->transform().position().y;
    Frames(10);
    EXPECT_LT(road->transform().position().y, y - 0.5f);
    ASSERT_TRUE(RunUntil([&] { return road->meshRenderer->bounds().center.y <= -20.f; }, 300));
    const Vector3 rest = road->transform().position();
    Frames(5);
    EXPECT_EQ(road->transform().position(), rest);  // the fall is over; the road stays, active
    EXPECT_TRUE(road->gameObject().activeInHierarchy());
}

TEST_F(PlayerTest, OvershootSendsTheCarOffTheRoadsEndWhileTheRoadStaysFlat) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    Lay(*road, 20.f - kRoadStart);
    PlayerController* car = Car();
    DeathProbe* probe = ListenForDeath();
    ASSERT_TRUE(RunUntil([&] { return car->PlayerState() == Tolvane::PlayerState::Player_Died; }, 600));
    EXPECT_EQ(Verdicts(), std::vector<std::string>{"overshoot"});
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 20));
    // An impulse of its own forward × movingSpeed: with mass 1, 10 units/s ahead.
    EXPECT_NEAR(car->rigid->velocity().z, 10.f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return probe->heard; }, 600));
    EXPECT_LE(probe->carY, -20.f);
    EXPECT_LT(Quaternion::Angle(road->transform().rotation(), Quaternion::identity()), 1e-4f);
    EXPECT_NEAR(road->transform().position().y, 0.f, 1e-6f);
}

// The shipped scene and levels, at the first level of every band: a road held for 10 s (four
// times the longest hold any gap needs) at the band's speed, the longest a player will lay, is an
// overshoot the car drives out on to its end. Neither that road nor the pillar the car left may
// be switched off by the object resetter before the level is over.
TEST_F(PlayerTest, TheLongestOvershotRoadStaysUntilTheLevelEnds) {
    std::vector<int> bands;
    if (IngameManager* level = LoadIngame())
        for (const Tolvane::LevelConfig& c : level->listLevelConfig) bands.push_back(c.minLevel);
    ASSERT_GE(bands.size(), 3u);
    for (int band : bands) {
        SCOPED_TRACE("level " + std::to_string(band));
        TearDown();
        SetUp();
        IngameManager* level = LoadIngame();
        ASSERT_TRUE(level);
        level->testingLevel = band;
        Frame();
        RoadPathController* road = ReadyRoad();
        ASSERT_TRUE(road);
        PillarController* left = level->PreviousPillarControl();
        ASSERT_TRUE(left);
        platform::Input::Press();
        Frames(600);
        platform::Input::Release();
        const float length = road->transform().localScale()[2] * BaseLength(*road);
        EXPECT_NEAR(length, 10.f * level->RoadPathScaleUpSpeed() * BaseLength(*road), 0.01f * length);
        PlayerController* car = Car();
        for (int frames = 0; level->IngameState() == Tolvane::IngameState::Ingame_Playing && frames < 20000; ++frames) {
            Frame();
            ASSERT_TRUE(road->gameObject().activeSelf()) << "the road under the car, " << length << " long";
            ASSERT_TRUE(left->gameObject().activeSelf()) << "the pillar the car drove out from";
        }
        EXPECT_EQ(Verdicts(), std::vector<std::string>{"overshoot"});
        EXPECT_EQ(level->IngameState(), Tolvane::IngameState::Ingame_GameOver);
        EXPECT_GT(car->transform().position().z, length) << "the car drove out to the road's end";
    }
}

TEST_F(PlayerTest, ReviveStandsTheCarWhereItLastLandedAndReArmsTheSameRoad) {
    Tolvane::LevelConfig config = Course({10});
    config.listPillarConfig.push_back(Pillar(Tolvane::PillarDirection::RIGHT, 10, 10));
    ASSERT_TRUE(StartLevel({config}));
    ASSERT_NE(RewardedVideoReady(true), nullptr);
    IngameManager* level = IngameManager::Instance.get();
    PlayerController* car = Car();
    car->rotatingSpeed = 30;  // slow enough that the car is still turning when it falls
    LandOnCentre();
    EXPECT_EQ(car->SavedPosition(), Vector3(0, 0, 10));

    // A right road to the finish pillar; the car is still turning right when it falls.
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    ASSERT_EQ(road->RoadPathType(), Tolvane::RoadPathType::RIGHT_ROAD_PATH);
    const Vector3 stood = road->transform().position();
    EXPECT_EQ(stood, Vector3(2.5f, 0, 10));
    platform::Input::Press();
    platform::Input::Release();
    Frame();
    ASSERT_TRUE(RunUntil([&] { return car->PlayerState() == Tolvane::PlayerState::Player_Died; }, 300));
    const Vector3 angles = car->SavedAngles();
    EXPECT_GT(angles.y, 1.f);
    EXPECT_LT(angles.y, 89.f);
    // Something switches the falling road off (the object resetter would).
    Frames(20);
    road->gameObject().SetActive(false);
    ASSERT_TRUE(RunUntil([&] { return level->IngameState() == IngameState::Ingame_Revive; }, 600));
    EXPECT_LE(car->transform().position().y, -20.f);

    level->SetContinueGame();
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_Playing);
    EXPECT_EQ(car->PlayerState(), Tolvane::PlayerState::Player_Living);
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 10));
    EXPECT_EQ(car->transform().localEulerAngles(), angles);
    EXPECT_TRUE(car->meshRenderer->enabled);
    EXPECT_TRUE(car->rigid->isKinematic());
    EXPECT_NE(car->gameObject().layer, PlayerController::kFallingLayer);

    // The same road, standing again at zero length, locked for 0.1 s, and not falling on.
    EXPECT_EQ(level->NewestRoadPathControl(), road);
    EXPECT_TRUE(road->gameObject().activeInHierarchy());
    EXPECT_EQ(road->transform().localScale(), Vector3::zero());
    EXPECT_EQ(road->transform().position(), stood);
    EXPECT_EQ(road->transform().eulerAngles(), Vector3(0, 0, 90));
    EXPECT_TRUE(road->IsTouchDisabled());
    platform::Input::Press();
    Frames(6);
    EXPECT_EQ(road->transform().localScale(), Vector3::zero());
    EXPECT_EQ(road->transform().position(), stood);
    Frames(2);
    EXPECT_GT(road->transform().localScale().x, 0.f);
    EXPECT_EQ(road->transform().position(), stood);
}

TEST_F(PlayerTest, TurnsOverAngleOverSpeedButNotAtAllForHalfADegreeOrLess) {
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    PlayerController* car = Car();
    car->rotatingSpeed = 30;
    Frames(5);
    const Quaternion start = car->transform().localRotation();
    struct Case {
        float degrees;
        int steps;  // to the end, the one run by the call included; -1: never moves
    };
    // angle ÷ 30°/s, in 1/60 s steps
    for (const Case& c : {Case{0.4f, -1}, Case{0.6f, 2}, Case{90.f, 180}}) {
        car->transform().localRotation(start);
        const float rad = c.degrees * platform::Mathf::Deg2Rad;
        car->RotatePlayer(car->transform().position() + Vector3(std::sin(rad), 5.f, std::cos(rad)) * 10.f);
        const Quaternion end = Quaternion::LookRotation(Vector3(std::sin(rad), 0, std::cos(rad)));
        if (c.steps < 0) {
            Frames(3);
            EXPECT_EQ(car->transform().localRotation(), start) << c.degrees;
            continue;
        }
        Frames(c.steps - 2);
        EXPECT_GT(Quaternion::Angle(car->transform().localRotation(), end), 1e-3f) << c.degrees;
        Frame();
        EXPECT_LT(Quaternion::Angle(car->transform().localRotation(), end), 1e-2f) << c.degrees;
    }
}

// A stored selection outside the catalogue falls back to skin 0, so a stale index cannot break
// the start or hand out a locked skin.
class PlayerSkinTest : public playtest::PlayFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PlayerSkinTest, CarWearsTheSelectedSkinsBodyHullMaterialAndTrailAnchors) {
    const auto [stored, wanted] = GetParam();
    platform::Prefs::SetInt(Tolvane::SkinContainer::SELECTED_SKIN_PPK, stored);
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    PlayerController* car = Car();
    ASSERT_TRUE(car);
    const auto& skins = Tolvane::ServicesManager::Instance->Service<Tolvane::SkinContainer>()->SkinInforContainers();
    const int expected = wanted;
    const SkinController* skin = skins[static_cast<size_t>(expected)].get();
    ASSERT_TRUE(car->meshFilter->mesh);
    EXPECT_EQ(car->meshFilter->mesh, skin->GetMeshFilter(0)->mesh);
    EXPECT_EQ(car->meshCollider->sharedMesh, skin->GetMeshFilter(0)->mesh);
    EXPECT_EQ(car->meshRenderer->sharedMaterial, skin->GetMeshRender(0)->sharedMaterial);
    EXPECT_EQ(car->leftTrailTrans->position(), skin->LeftTrailPos());
    EXPECT_EQ(car->rightTrailTrans->position(), skin->RightTrailPos());
    EXPECT_TRUE(car->rigid->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(Selection, PlayerSkinTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{2, 2}, std::pair{99, 0}, std::pair{-3, 0}));

}  // namespace
