#pragma once
// Shared by the level and effect tests: a fresh engine at a fixed 1/60 s step, an in-memory
// settings store, the real templates, the null audio backend recording, and the shipped
// "Ingame" scene ready to be loaded (its level controller can be adjusted before its start).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/IngameManager.h"
#include "level/PoolManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/UnitAds.h"
#include "platform/audio/AudioBackend.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "services/GameEvents.h"
#include "services/ServicesManager.h"
#include "support/GameFixture.h"

namespace leveltest {

// Records every state change it is told about, under its own name.
class StateProbe : public platform::Component {
public:
    std::string id;
    std::vector<std::string>* log = nullptr;
    bool sawRevived = false;  // IsRevived as seen inside the last Ingame_Playing
    void OnStateChanged(Tolvane::IngameState state) {
        if (log) log->push_back(id + ":" + Tolvane::ToString(state));
        if (state == Tolvane::IngameState::Ingame_Playing)
            if (IngameManager* level = IngameManager::Instance.get()) sawRevived = level->IsRevived();
    }
};

class LevelFixture : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Content::InstallSceneBuilder();
        platform::Random::InitState(1);
        // No network fills, so a death ends the level unless a test readies a video.
        platform::AdNetworks::SetCommandLine("admob=fill:never;placement=fill:never");
        // Routines run their first step when started; between frames they see the last frame's time.
        Frame();
    }
    void TearDown() override { GameFixture::TearDown(); }

    // The shipped scene, live; its level controller has not started yet.
    static IngameManager* LoadIngame() {
        std::string error;
        EXPECT_TRUE(platform::SceneManager::LoadNow("Ingame", error)) << error;
        return IngameManager::Instance.get();
    }
    // The shipped scene with the level controller's configs replaced, started by one frame.
    static IngameManager* StartLevel(std::vector<Tolvane::LevelConfig> configs, int testingLevel = 1) {
        IngameManager* level = LoadIngame();
        if (!level) return nullptr;
        level->listLevelConfig = std::move(configs);
        level->testingLevel = testingLevel;
        Frame();
        return level;
    }

    // Whether the live ad policy finds a rewarded video from now on: the first network alone,
    // with its video loaded or refused. Null without a policy.
    static Tolvane::AdManager* RewardedVideoReady(bool ready) {
        Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads();
        if (!ads) return nullptr;
        ads->listRewardedAdType = {Tolvane::RewardedAdType::ADMOB};
        platform::AdSettings settings;
        settings.admob.fill = ready ? platform::AdFill::Always : platform::AdFill::Never;
        settings.placement.fill = platform::AdFill::Never;
        platform::AdNetworks::Configure(settings);
        platform::UnitRewardedVideo::Instance().Discard();
        if (ready) platform::UnitRewardedVideo::Instance().Load("test-rewarded-video");
        return ads;
    }

    // A probe subscribed to the level's state changes; it survives scene loads, as the ad policy
    // and the screens do.
    StateProbe* Subscribe(const std::string& id) {
        platform::GameObject* go = platform::GameObject::Create("Probe " + id);
        platform::DontDestroyOnLoad(*go);
        auto* probe = go->AddComponent<StateProbe>();
        probe->id = id;
        probe->log = &stateLog_;
        Tolvane::GameEvents::GameStateChanged.Add<&StateProbe::OnStateChanged>(probe);
        return probe;
    }

    static Tolvane::PillarConfig Pillar(Tolvane::PillarDirection direction, int minDistance, int maxDistance) {
        Tolvane::PillarConfig p;
        p.pillarDirection = direction;
        p.minPillarDistance = minDistance;
        p.maxPillarDistance = maxDistance;
        return p;
    }
    // Covers every level, with the given pillars and one size.
    static Tolvane::LevelConfig Config(std::vector<Tolvane::PillarConfig> pillars,
                                       Tolvane::PillarSizeType size = Tolvane::PillarSizeType::BIG) {
        Tolvane::LevelConfig c;
        c.minLevel = 0;
        c.maxLevel = 1000;
        c.listPillarConfig = std::move(pillars);
        c.listPillarSizeTypeFrequency = {{size, 0.5f}};
        return c;
    }

    std::vector<std::string> stateLog_;
};

}  // namespace leveltest
