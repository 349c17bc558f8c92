/*
 * Runs the level controller on the loaded scene through whole plays: start, progress from pillar
 * to pillar, death, revive and completion. Each test prepares the preferences and the controller
 * before the first frame, because that frame is when the level reads them and starts. Afterwards
 * the tests call the controller directly and step frames, then read its state, the saved level,
 * the log of state events and the recorded audio calls. Delayed actions such as music are checked
 * at 60 frames per second.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "level/LevelTestKit.h"
#include "level/PillarController.h"
#include "platform/store/Prefs.h"
#include "player/RoadPathController.h"
#include "services/GameEvents.h"
#include "services/PlayerPrefsKey.h"
#include "services/ServicesManager.h"

using platform::AudioCall;
using platform::NullAudio;
using platform::Prefs;
using platform::Vector3;
using Tolvane::IngameState;
using Tolvane::PillarSurfaceType;

namespace {

// Adds to the level fixture a controlled start, a way to finish a level, and readers for the saved
// level and the music calls.
class IngameManagerTest : public leveltest::LevelFixture {
protected:
    // The shipped scene and configs, started with whatever the store holds.
    IngameManager* Start(int testingLevel = 0) {
        // Loading alone doesn't start the level. Anything the start depends on, such as
        // testingLevel here, has to be set between this call and the first Frame.
        IngameManager* level = LoadIngame();
        if (!level) return nullptr;
        level->testingLevel = testingLevel;
        Frame();
        return level;
    }
    // The character reaching every planned pillar in turn.
    static void PlayToTheEnd(IngameManager& level) {
        // Waits half a second before each request and stops as soon as the state leaves Playing.
        // The guard ends the loop after 100 pillars, so a level that never completes fails the
        // caller's state check instead of hanging.
        for (int guard = 0; guard < 100 && level.IngameState() == IngameState::Ingame_Playing; ++guard) {
            Frames(30);
            level.CreateNextPillar();
        }
    }
    // Gives -1 when nothing was ever stored. One case below also stores -1 itself, so this result
    // alone doesn't prove that the key is absent.
    static int SavedLevel() { return Prefs::GetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, -1); }
    // Counts the recorded calls of one kind on the music channel. Without a clip name, calls for
    // any clip count.
    static int MusicCalls(AudioCall::Op op, const char* clip = nullptr) {
        int n = 0;
        // The list also holds sounds from other channels, such as the one-shot for a passed level,
        // so the channel has to be compared.
        for (const AudioCall& c : NullAudio::calls())
            if (c.op == op && c.channel == "MusicSource" && (!clip || c.clip == clip)) ++n;
        return n;
    }
};

TEST_F(IngameManagerTest, FirstLaunchStoresLevelOneAndStartsItOnANormalPillar) {
    // Subscribed before the start, or the first Playing event would be missed.
    Subscribe("hud");
    ASSERT_FALSE(Prefs::HasKey(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK));
    IngameManager* level = Start();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SavedLevel(), 1);
    EXPECT_EQ(level->CurrentLevel(), 1);
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_Playing);
    EXPECT_EQ(stateLog_, (std::vector<std::string>{"hud:Ingame_Playing"}));

    const Tolvane::LevelConfig* config = level->CurrentLevelConfig();
    ASSERT_NE(config, nullptr);
    // Compares addresses: the current config points into the controller's own list and is not a
    // copy, so it is only valid while that list is left alone.
    EXPECT_EQ(config, &level->listLevelConfig[0]);
    EXPECT_EQ(level->MaxCoinsInOneRoad(), config->maxCoinsOnOneRoad);
    // The speed may lie anywhere in the config's range, so only the bounds are checked.
    EXPECT_GE(level->RoadPathScaleUpSpeed(), config->minRoadPathScalingSpeed);
    EXPECT_LE(level->RoadPathScaleUpSpeed(), config->maxRoadPathScalingSpeed);
    EXPECT_EQ(level->TotalPillars(), static_cast<int>(config->listPillarConfig.size()));
    // Starting the level already takes the first planned pillar: with 5 configured pillars the
    // total is 5 and 4 remain in the plan.
    EXPECT_EQ(level->ListPillarCreationData().size(), config->listPillarConfig.size() - 1);
    ASSERT_TRUE(level->backgroundMaterial);
    EXPECT_EQ(level->backgroundMaterial->GetColor("_TintColor"), config->backgroundColor);

    // The pillar under the character: the environment's NORMAL, where the character stands, not rising.
    const auto& pillars = PoolManager::Instance->ListPillarControl();
    // The pillar under the character and the first planned one.
    ASSERT_GE(pillars.size(), 2u);
    PillarController* first = pillars[0].get();
    EXPECT_EQ(first->pillarSurfaceType, PillarSurfaceType::GRASS);
    EXPECT_EQ(first->pillarSizeType, Tolvane::PillarSizeType::NORMAL);
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_EQ(first->transform().position(), Vector3::zero());
    EXPECT_EQ(first->GetComponentInChildren<CenterPillarController>(), nullptr);
    EXPECT_EQ(platform::Time::targetFrameRate(), 60);
}

// Each row is played twice, once to the end and once to a death. Winning stores the level after
// the one played, so a saved 4 becomes 5, while a death leaves the stored value as it was after
// the start. With a testing level, level 7 is played and the saved 4 stays even after a win.
TEST_F(IngameManagerTest, CompletionSavesTheNextLevelUnlessATestingLevelIsSet) {
    struct Case {
        const char* name;
        int saved;  // kAbsent: never written
        int testingLevel;
        int plays;
        int savedAfterWin;
    };
    // The smallest int marks a row that stores nothing. The row far below 1 therefore uses
    // -2147483647, one above the marker, or it would be taken for a first launch.
    constexpr int kAbsent = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"first launch", kAbsent, 0, 1, 2},
        {"saved level", 4, 0, 4, 5},
        // A level below 1 can only have been written by hand or by another tool: it reads as 1.
        {"saved 0", 0, 0, 1, 2},
        {"saved below 1", -1, 0, 1, 2},
        {"saved far below 1", -2147483647, 0, 1, 2},
        {"testing level", 4, 7, 7, 4},
        // The last level there is: completing it keeps it instead of wrapping to the most negative.
        {"last level", 2147483647, 0, 2147483647, 2147483647},
        {"one before the last", 2147483646, 0, 2147483646, 2147483647},
    };
    for (const Case& c : cases) {
        for (bool win : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (win ? ", won" : ", lost"));
            // The framework has already run SetUp for the test, so each round first tears that
            // down and then builds a fresh fixture. This order keeps the calls paired, as the
            // framework's own TearDown closes the last round.
            TearDown();
            SetUp();
            if (c.saved != kAbsent) Prefs::SetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, c.saved);
            IngameManager* level = Start(c.testingLevel);
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->CurrentLevel(), c.plays);
            // Read after the start because a first launch writes level 1 there. Read earlier, it
            // would not match the value after a death.
            const int before = SavedLevel();
            if (win) {
                PlayToTheEnd(*level);
                EXPECT_EQ(level->IngameState(), IngameState::Ingame_CompletedLevel);
                EXPECT_EQ(SavedLevel(), c.savedAfterWin);
            } else {
                // No rewarded video was made ready, so the death ends the game directly without
                // offering a revive.
                level->HandlePlayerDied();
                EXPECT_EQ(level->IngameState(), IngameState::Ingame_GameOver);
                EXPECT_EQ(SavedLevel(), before);
            }
        }
    }
}

TEST_F(IngameManagerTest, CompletionPlaysItsSoundAndEffectsAtTheFinishPillar) {
    IngameManager* level = Start();
    ASSERT_NE(level, nullptr);
    platform::Transform* effects = level->completeLevelEffectsTrans.get();
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(effects->gameObject().activeSelf());
    PlayToTheEnd(*level);
    ASSERT_EQ(level->IngameState(), IngameState::Ingame_CompletedLevel);
    EXPECT_TRUE(effects->gameObject().activeSelf());
    // When the level completes, the previous pillar is the finish pillar, and the effects object
    // is moved there and switched on.
    EXPECT_EQ(effects->position(), level->PreviousPillarControl()->transform().position());
    ASSERT_FALSE(level->completeLevelEffects.empty());
    for (const auto& e : level->completeLevelEffects) EXPECT_TRUE(e->isPlaying());
    int passed = 0;
    // Only one-shots of this clip count, and exactly one is expected: a second would mean that
    // completion ran twice.
    for (const AudioCall& c : NullAudio::calls())
        if (c.op == AudioCall::Op::OneShot && c.clip == "passedLevel") ++passed;
    EXPECT_EQ(passed, 1);
}

TEST_F(IngameManagerTest, StateEventsComeOncePerChangeInSubscriptionOrder) {
    leveltest::StateProbe* b = nullptr;
    Subscribe("a");
    b = Subscribe("b");
    IngameManager* level = Start();
    ASSERT_NE(level, nullptr);
    level->GameOver();
    // The state is already GameOver, so this repeated call must add nothing to the log.
    level->GameOver();
    // Only b is removed, so the last change reaches a alone. The earlier entries show a before b
    // for each event, in the order they subscribed.
    Tolvane::GameEvents::GameStateChanged.Remove<&leveltest::StateProbe::OnStateChanged>(b);
    level->PlayingGame();
    EXPECT_EQ(stateLog_, (std::vector<std::string>{"a:Ingame_Playing", "b:Ingame_Playing", "a:Ingame_GameOver",
                                                   "b:Ingame_GameOver", "a:Ingame_Playing"}));
}

// A revive needs three things: an ad manager, a ready video, and no earlier revive in this play.
// The table takes away one at a time and also checks whether the manager was asked, since a second
// death must not even ask.
TEST_F(IngameManagerTest, DeathOffersOneReviveOnlyWithAReadyVideo) {
    enum class Ads { Ready, NotReady, NoPolicy };
    struct Case {
        const char* name;
        Ads ads;
        bool alreadyRevived;
        IngameState expected;
        bool asked;
    };
    const Case cases[] = {
        {"video ready", Ads::Ready, false, IngameState::Ingame_Revive, true},
        {"no video", Ads::NotReady, false, IngameState::Ingame_GameOver, true},
        {"no ad policy", Ads::NoPolicy, false, IngameState::Ingame_GameOver, false},
        {"second death", Ads::Ready, true, IngameState::Ingame_GameOver, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        IngameManager* level = Start();
        ASSERT_NE(level, nullptr);
        // Uses up the one revive with a real death and continue, so the death below is the second
        // of the same play.
        if (c.alreadyRevived) {
            ASSERT_NE(RewardedVideoReady(true), nullptr);
            level->HandlePlayerDied();
            level->SetContinueGame();
            ASSERT_TRUE(level->IsRevived());
        }
        Tolvane::AdManager* ads = RewardedVideoReady(c.ads == Ads::Ready);
        ASSERT_NE(ads, nullptr);
        // Only the services' reference is cleared. The local pointer is still used below to see
        // whether the manager was asked.
        if (c.ads == Ads::NoPolicy) Tolvane::ServicesManager::Instance->adManager = nullptr;
        // Asking either finds the first network's video or, refused, asks it for another.
        ads->readyAdType = Tolvane::RewardedAdType::PLACEMENT;
        // Taken right before the death, so requests made while preparing the case don't count.
        const int requests = platform::AdNetworks::Admob().requests();
        level->HandlePlayerDied();
        EXPECT_EQ(level->IngameState(), c.expected);
        // Two signs, because the outcome differs: a found video changes the ad type from the
        // PLACEMENT set above to ADMOB, while a refusal shows only as one more request to the
        // network.
        const bool asked =
            ads->readyAdType == Tolvane::RewardedAdType::ADMOB || platform::AdNetworks::Admob().requests() > requests;
        EXPECT_EQ(asked, c.asked);  // a revived level never asks
    }
}

TEST_F(IngameManagerTest, ContinueRearmsTheSameRoadWithoutANewPillar) {
    leveltest::StateProbe* player = Subscribe("player");
    IngameManager* level = Start();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(RewardedVideoReady(true), nullptr);
    Frames(30);
    PillarController* target = level->GetNewestPillarControl();
    RoadPathController* road = level->NewestRoadPathControl();
    ASSERT_TRUE(target && road);
    // Remembered before the death: continuing must neither take a pillar from the plan nor add one
    // to the pool.
    const size_t planned = level->ListPillarCreationData().size();
    const size_t pooled = PoolManager::Instance->ListPillarControl().size();
    road->gameObject().SetActive(false);  // fallen and switched off by the resetter
    level->HandlePlayerDied();
    ASSERT_EQ(level->IngameState(), IngameState::Ingame_Revive);
    level->SetContinueGame();
    EXPECT_EQ(level->IngameState(), IngameState::Ingame_Playing);
    EXPECT_TRUE(player->sawRevived);
    EXPECT_EQ(level->GetNewestPillarControl(), target);
    EXPECT_EQ(level->NewestRoadPathControl(), road);
    // Continuing has to switch the road back on, as it was inactive when the character died.
    EXPECT_TRUE(road->gameObject().activeSelf());
    EXPECT_EQ(level->ListPillarCreationData().size(), planned);
    EXPECT_EQ(PoolManager::Instance->ListPillarControl().size(), pooled);
    EXPECT_EQ(stateLog_,
              (std::vector<std::string>{"player:Ingame_Playing", "player:Ingame_Revive", "player:Ingame_Playing"}));
}

TEST_F(IngameManagerTest, ALevelNoConfigCoversCompletesAtOnceAndStillAdvances) {
    Subscribe("hud");
    Prefs::SetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, 50);
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    Tolvane::LevelConfig low;
    low.minLevel = 1;
    low.maxLevel = 10;
    low.listPillarConfig = {Pillar(Tolvane::PillarDirection::FORWARD, 10, 12)};
    // Swapped in before the first frame. The only config ends at level 10, so the saved level 50
    // finds no match although the list isn't empty.
    level->listLevelConfig = {low};
    // Read before the start to show that the background keeps its color when there is no config to
    // take one from.
    const platform::Color tint = level->backgroundMaterial->GetColor("_TintColor");
    Frame();
    // Even without a config the level passes through Playing before it completes, so listeners get
    // both events, and 50 is stored as 51.
    EXPECT_EQ(stateLog_, (std::vector<std::string>{"hud:Ingame_Playing", "hud:Ingame_CompletedLevel"}));
    EXPECT_EQ(SavedLevel(), 51);
    EXPECT_EQ(level->CurrentLevelConfig(), nullptr);
    EXPECT_EQ(level->MaxCoinsInOneRoad(), 0);
    EXPECT_EQ(level->RoadPathScaleUpSpeed(), 0.f);
    EXPECT_EQ(level->GetNewestPillarControl(), nullptr);
    EXPECT_EQ(level->backgroundMaterial->GetColor("_TintColor"), tint);
    // The first pillar still stands under the character.
    EXPECT_EQ(PoolManager::Instance->ListPillarControl().size(), 1u);
    // And no music starts for a level that is already over.
    Frames(120);
    EXPECT_EQ(MusicCalls(AudioCall::Op::Play), 0);
}

TEST_F(IngameManagerTest, MusicFollowsTheStatesWithTheEnvironmentsClip) {
    IngameManager* level = Start();
    ASSERT_NE(level, nullptr);
    // Without a ready video the death would end the game, and the music would stop instead of
    // pausing.
    ASSERT_NE(RewardedVideoReady(true), nullptr);
    // Play, pause and resume each come 30 frames after their state change, so 29 frames must show
    // nothing and the next one the call. Game over has no such delay.
    Frames(29);
    EXPECT_EQ(MusicCalls(AudioCall::Op::Play), 0);
    Frame();  // 0.5 s after the start
    EXPECT_EQ(MusicCalls(AudioCall::Op::Play, "background_1"), 1);
    level->HandlePlayerDied();
    Frames(29);
    EXPECT_EQ(MusicCalls(AudioCall::Op::Pause), 0);
    Frame();
    EXPECT_EQ(MusicCalls(AudioCall::Op::Pause), 1);
    level->SetContinueGame();
    Frames(30);
    EXPECT_EQ(MusicCalls(AudioCall::Op::UnPause), 1);
    EXPECT_EQ(MusicCalls(AudioCall::Op::Play), 1);  // resumed, not restarted
    level->GameOver();
    EXPECT_EQ(MusicCalls(AudioCall::Op::Stop), 1);  // at once
}

TEST_F(IngameManagerTest, AnEnvironmentWithoutItsClipLeavesTheMusicAlone) {
    // A static setting, chosen before the scene loads because the start reads it to pick the
    // environment.
    IngameManager::SetPillarSurfaceType(PillarSurfaceType::SQUARE_RED);
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    Tolvane::SoundManager* sound = Tolvane::ServicesManager::Instance->SoundManager();
    ASSERT_NE(sound, nullptr);
    // Belongs to SQUARE_RED: that surface has the value 5 and the clips count from 1, as GRASS
    // with 0 plays background_1. It is cleared before the first frame so that the level starts
    // without it.
    sound->background_6.audioClip = nullptr;
    Frame();
    ASSERT_NE(RewardedVideoReady(true), nullptr);
    EXPECT_EQ(PoolManager::Instance->ListPillarControl()[0]->pillarSurfaceType, PillarSurfaceType::SQUARE_RED);
    // Each wait of 40 frames outlasts the 30-frame delay, so a call that was merely late would
    // still be counted.
    Frames(40);
    level->HandlePlayerDied();
    Frames(40);
    level->SetContinueGame();
    Frames(40);
    level->GameOver();
    Frames(40);
    for (AudioCall::Op op : {AudioCall::Op::Play, AudioCall::Op::Pause, AudioCall::Op::UnPause, AudioCall::Op::Stop})
        EXPECT_EQ(MusicCalls(op), 0);
}

TEST_F(IngameManagerTest, ANewControllerReplacesTheOldOneAndItsObject) {
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    platform::Ref<platform::GameObject> oldObject(&level->gameObject());
    // Adding the component is enough to take over the instance and destroy the old object, with no
    // frame in between. From here on the pointer in level must not be used.
    platform::GameObject* go = platform::GameObject::Create("Level 2");
    auto* fresh = go->AddComponent<IngameManager>();
    EXPECT_EQ(IngameManager::Instance.get(), fresh);
    EXPECT_EQ(oldObject.get(), nullptr);
    platform::Destroy(go);
    // Destroying the current controller clears the instance, so no stale pointer stays behind for
    // the next user.
    EXPECT_EQ(IngameManager::Instance.get(), nullptr);
}

}  // namespace
