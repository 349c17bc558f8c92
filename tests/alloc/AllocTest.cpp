// Heap allocations while a level plays: once the pools are warm, a frame allocates nothing. Every operator new of this
// binary is counted, so the test has it to itself.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "alloc/CountingNew.h"
#include "app/Autoplayer.h"
#include "level/LevelTestKit.h"
#include "platform/ads/AdNetworks.h"
#include "platform/content/Content.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/null/NullUiRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "services/GameEvents.h"
#include "services/ServicesManager.h"

using alloccount::allocations;
using alloccount::counting;
using alloccount::traceBuf;
using alloccount::traceDepth;

namespace {

class AllocTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        platform::NullAudio::recording(false);  // its log would grow
        platform::Engine::hooks().pollInput = [this] {
            player_.Feed();
            platform::Input::BeginFrame();
        };
        backtrace(traceBuf, 1);  // loads what backtrace needs before anything is counted
    }
    void TearDown() override {
        counting = false;
        LevelFixture::TearDown();
    }
    // Fails with the first allocating call's stack when the frame allocated.
    long Report(const char* what) {
        if (allocations == 0) return 0;
        ADD_FAILURE() << allocations << " allocations in frame " << platform::Time::frameCount() << " (" << what
                      << "); the first from:";
        backtrace_symbols_fd(traceBuf, traceDepth, 2);
        return allocations;
    }
    // Every fall of the coming attempt is offered a revive: a rewarded video is asked for and
    // loaded now, between frames.
    static void WarmRevive() {
        Tolvane::AdManager* ads = RewardedVideoReady(true);
        ASSERT_TRUE(ads);
        static_cast<void>(ads->IsRewardedVideoAdReady());  // the first ask requests one
    }
    Autoplayer player_{Autoplayer::Mode::Center, 7};
};

// Counts the level's changes of state as they happen, without a string or a log to grow.
class StateCount : public platform::Component {
public:
    int counts[4] = {};
    void OnStateChanged(Tolvane::IngameState state) { ++counts[static_cast<int>(state)]; }
    int operator[](Tolvane::IngameState state) const { return counts[static_cast<int>(state)]; }
};

int AdRequests() { return platform::AdNetworks::Admob().requests() + platform::AdNetworks::Placement().requests(); }

// A long level like the first ones: forward and right pillars 10 to 12 apart, HUGE and BIG.
Tolvane::LevelConfig LongLevel(int pillars) {
    std::vector<Tolvane::PillarConfig> list;
    for (int i = 0; i < pillars; ++i) {
        Tolvane::PillarConfig p;
        p.pillarDirection = i % 3 == 2 ? Tolvane::PillarDirection::RIGHT : Tolvane::PillarDirection::FORWARD;
        p.minPillarDistance = 10;
        p.maxPillarDistance = 13;
        list.push_back(p);
    }
    Tolvane::LevelConfig c;
    c.minLevel = 0;
    c.maxLevel = 1000;
    c.maxCoinsOnOneRoad = 3;
    c.minRoadPathScalingSpeed = 55;
    c.maxRoadPathScalingSpeed = 70;
    c.listPillarSizeTypeFrequency = {{Tolvane::PillarSizeType::HUGE, 0.7f}, {Tolvane::PillarSizeType::BIG, 0.3f}};
    c.listPillarConfig = std::move(list);
    return c;
}

// The object resetter hands pieces back 150 units behind the car, so about twenty pillars (with
// their squares and roads) stay live at a time; by the thirtieth pillar every pool, the routine
// frames' included, has met the course's peak. The finish pillar is a new object in every level,
// never pooled: the frame that makes it, and the next one that starts it, are its own.
TEST_F(AllocTest, FramesOfAWarmLevelAllocateNothing) {
    IngameManager* level = StartLevel({LongLevel(50)});
    ASSERT_TRUE(level);
    ASSERT_EQ(level->IngameState(), Tolvane::IngameState::Ingame_Playing);
    constexpr int kWarmAfterPillars = 30;

    int frames = 0, counted = 0, finishFrames = 0;
    long total = 0;
    while (level->IngameState() == Tolvane::IngameState::Ingame_Playing && frames < 60 * 1200) {
        const bool warm = level->TotalPillarsPassed() >= kWarmAfterPillars;
        const bool finishComing = level->ListPillarCreationData().size() == 1;
        const bool finishMade = level->ListPillarCreationData().empty();
        allocations = 0;
        counting = warm;
        Frame();
        counting = false;
        ++frames;
        if (!warm) continue;
        const bool finishFrame =
            (finishComing && level->ListPillarCreationData().empty()) || (finishMade && finishFrames == 1);
        if (finishFrame) {
            ++finishFrames;
            continue;
        }
        ++counted;
        if (allocations > 0) {
            ADD_FAILURE() << allocations << " allocations in frame " << platform::Time::frameCount()
                          << " (pillars passed " << level->TotalPillarsPassed() << "); the first from:";
            backtrace_symbols_fd(traceBuf, traceDepth, 2);
            total += allocations;
        }
    }
    EXPECT_EQ(level->IngameState(), Tolvane::IngameState::Ingame_CompletedLevel);
    EXPECT_EQ(level->TotalPillarsPassed(), 50);
    EXPECT_EQ(finishFrames, 2);
    EXPECT_GT(counted, 2000);
    EXPECT_EQ(total, 0);
}

// The UI of a screen that stays the same, and of one whose counter text changes every frame:
// layout, the pointer, hit testing and building the batches allocate nothing once warm.
class UiAllocTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.emplace();
        platform::SceneManager::SetBuilder(
            [](const std::string&, platform::Scene& into, int&, int, bool& finished, std::string&) {
                platform::Content::BuildFromText("scenes/Ui.json", kScreen, into);
                finished = true;
                return true;
            });
        std::string error;
        ASSERT_TRUE(platform::SceneManager::LoadNow("Ui", error)) << error;
        platform::Engine::hooks().pollInput = [] { platform::Input::BeginFrame(); };
        platform::Engine::hooks().draw = [this] { ui_.Draw(540, 960); };
        counter_ = platform::SceneManager::GetActiveScene().Find("Canvas/Coins")->GetComponent<platform::Text>();
        backtrace(traceBuf, 1);
    }
    void TearDown() override {
        counting = false;
        engine_.reset();
    }
    static void Frame() {
        std::string error;
        ASSERT_TRUE(platform::Engine::Frame(1.0 / 60, false, error)) << error;
    }
    // Frames in which each allocation is reported; `step` runs before each frame.
    template <class Step>
    long CountedFrames(int n, Step&& step) {
        long total = 0;
        for (int i = 0; i < n; ++i) {
            step(i);
            allocations = 0;
            counting = true;
            Frame();
            counting = false;
            if (allocations > 0) {
                if (total == 0) {
                    ADD_FAILURE() << allocations << " allocations in UI frame " << i << "; the first from:";
                    backtrace_symbols_fd(traceBuf, traceDepth, 2);
                }
                total += allocations;
            }
        }
        return total;
    }

    static constexpr const char* kScreen = R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]},
                                         {"type": "Image", "sprite": "panel", "imageType": "Sliced"}]},
        {"name": "Coins", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [400, 120]},
                                         {"type": "Text", "text": "0", "font": "title", "fontSize": 96, "outline": true}]},
        {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 160]},
                                        {"type": "Image", "sprite": "button", "imageType": "Sliced"}, {"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "PLAY"}]}]}]}]})";

    std::optional<platform::Engine> engine_;
    platform::NullUiRenderer ui_;
    platform::Text* counter_ = nullptr;
};

TEST_F(UiAllocTest, AnUnchangedScreenAndACounterChangingEveryFrameAllocateNothing) {
    // Warm: every digit drawn once, a press and a release on the button, the pointer moved.
    for (int i = 0; i < 120; ++i) {
        counter_->SetText(static_cast<long long>(i * 7 % 1000));
        if (i == 10) platform::Input::Press();
        if (i == 12) platform::Input::Release();
        platform::Input::Move({static_cast<float>(i), 480});
        Frame();
    }
    EXPECT_EQ(CountedFrames(300, [](int) {}), 0) << "an unchanged screen";
    EXPECT_EQ(ui_.mesh().textLayouts, 0);
    EXPECT_EQ(CountedFrames(300,
                            [this](int i) {
                                counter_->SetText(static_cast<long long>(i));
                                platform::Input::Move({static_cast<float>(270 + i % 40), 480});
                                if (i % 60 == 0) platform::Input::Press();
                                if (i % 60 == 5) platform::Input::Release();
                            }),
              0)
        << "a counter changing every frame, with taps on the button";
    EXPECT_EQ(ui_.mesh().textLayouts, 1) << "the counter was laid out again in the last frame";
    EXPECT_EQ(counter_->text(), "299");
}

// The shipped levels as a player meets them: the scene loaded afresh for every attempt (as the
// runner does after a finish or a fall), one attempt in each of the shipped level configs, falls
// with a revive taken and a second fall after it, finishes. A level may allocate while its scene
// loads and in its first frame (its pools are filled to what its course needs); from its second
// frame on, nothing, but in the frames where the ad policy asks a network for a new unit.
TEST_F(AllocTest, ShippedLevelsAllocateNothingAfterTheirFirstFrame) {
    platform::GameObject* probe = platform::GameObject::Create("States");
    platform::DontDestroyOnLoad(*probe);
    StateCount* states = probe->AddComponent<StateCount>();
    Tolvane::GameEvents::GameStateChanged.Add<&StateCount::OnStateChanged>(states);
    bool loaded = false;
    platform::Engine::hooks().sceneActivated = [&loaded](const platform::Scene&) { loaded = true; };
    IngameManager* level = LoadIngame();
    ASSERT_TRUE(level);
    WarmRevive();
    const size_t configs = level->listLevelConfig.size();
    ASSERT_GE(configs, 9u);

    // Centre landings finish levels; the short and long plays fall, edge and random ones do both.
    using Mode = Autoplayer::Mode;
    const struct {
        Mode mode;
        int level;
    } attempts[] = {{Mode::Center, 1}, {Mode::Short, 2},    {Mode::Random, 4},  {Mode::Center, 7},
                    {Mode::Long, 12},  {Mode::Edge, 20},    {Mode::Random, 30}, {Mode::Center, 50},
                    {Mode::Short, 80}, {Mode::Center, 150}, {Mode::Random, 170}};
    size_t attempt = 0;
    level->testingLevel = attempts[0].level;
    player_ = Autoplayer(attempts[0].mode, 7);
    std::vector<bool> configSeen(configs, false);
    int levelFrame = 0, counted = 0, offered = 0, ended = 0, adFrames = 0;
    long total = 0;
    for (int frame = 0; frame < 60 * 60 * 30 && attempt < std::size(attempts); ++frame) {
        const int adRequests = AdRequests();
        allocations = 0;
        counting = levelFrame >= 1;
        loaded = false;
        Frame();
        counting = false;
        // An ad unit asked of a network is made anew, as the ad policy does it: its frame is the ads' own.
        if (AdRequests() != adRequests) {
            ++adFrames;
            ++levelFrame;
            continue;
        }
        if (loaded) {  // the next attempt: its scene came in at the end of this frame, it starts in the next
            levelFrame = offered = ended = 0;
            if (++attempt == std::size(attempts)) break;
            level = IngameManager::Instance.get();
            ASSERT_TRUE(level);
            level->testingLevel = attempts[attempt].level;
            WarmRevive();
            player_ = Autoplayer(attempts[attempt].mode, 7 + attempt);
            continue;
        }
        if (levelFrame >= 1) {
            ++counted;
            total += Report("level frame");
        }
        ++levelFrame;
        level = IngameManager::Instance.get();
        ASSERT_TRUE(level);
        for (size_t i = 0; i < configs; ++i) {
            const Tolvane::LevelConfig& c = level->listLevelConfig[i];
            if (c.minLevel <= level->CurrentLevel() && level->CurrentLevel() < c.maxLevel) configSeen[i] = true;
        }
        const Tolvane::IngameState state = level->IngameState();
        // The offer is taken a second after it is made, as if the video was watched; a second after
        // a level ends, the next attempt loads the scene afresh.
        offered = state == Tolvane::IngameState::Ingame_Revive ? offered + 1 : 0;
        if (offered == 60) level->SetContinueGame();
        const bool over =
            state == Tolvane::IngameState::Ingame_GameOver || state == Tolvane::IngameState::Ingame_CompletedLevel;
        ended = over ? ended + 1 : 0;
        if (ended == 60) platform::SceneManager::LoadScene("Ingame");
    }
    EXPECT_EQ(attempt, std::size(attempts));
    EXPECT_EQ(std::count(configSeen.begin(), configSeen.end(), true), static_cast<long>(configs));
    using State = Tolvane::IngameState;
    EXPECT_GE((*states)[State::Ingame_CompletedLevel], 4);
    EXPECT_GE((*states)[State::Ingame_Revive], 4);
    EXPECT_GE((*states)[State::Ingame_GameOver], 4);
    EXPECT_GT(counted, 8000);
    EXPECT_LT(adFrames, 30);
    EXPECT_EQ(total, 0);
}

// A coin collected writes the balance through to the settings file: a prepared statement with the
// key and value bound in place, no string built, nothing taken from the heap in our code.
TEST(StoreAllocTest, WritesToTheFileAllocateNothing) {
    const std::string dir = testing::TempDir() + "alloc-store-" + std::to_string(getpid());
    {
        platform::SettingsStore store(dir);
        ASSERT_FALSE(store.InMemory());
        ASSERT_FALSE(store.ReadOnly());
        store.SetInt("COINS", 0);  // the key exists from here on, as a balance does
        store.SetFloat("VOLUME", 0.5f);
        allocations = 0;
        counting = true;
        for (int i = 1; i <= 200; ++i) {
            store.SetInt("COINS", i);
            store.SetFloat("VOLUME", static_cast<float>(i) / 200.f);
        }
        counting = false;
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(store.GetInt("COINS", -1), 200);
    }
    platform::SettingsStore again(dir);
    EXPECT_EQ(again.GetInt("COINS", -1), 200) << "written through to the file";
    std::filesystem::remove_all(dir);
}

}  // namespace
