// One frame of a level in progress, headless: the shipped Ingame scene on a long course, played
// by the built-in player (centre landings), measured once many pillars are behind the car and
// the object resetter has been handing pieces back for a while.
//
//   cmake --build build --target level_bench && build/bench/level_bench
//
// BM_LevelFrame: one iteration is one 1/60 s frame (physics, updates, routines, late updates;
// null renderer and audio). The counter `pillars` is how many pillars the car had passed when
// timing began, `pooled` how many pieces the pools had made by the end (it stays flat however
// long the level runs: the object resetter hands them back).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "level/IngameManager.h"
#include "level/PoolManager.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kPillarsBehind = 30;

// Long enough that the timed frames never reach the finish.
Tolvane::LevelConfig LongLevel(int pillars) {
    Tolvane::LevelConfig c;
    c.minLevel = 0;
    c.maxLevel = 1000;
    c.maxCoinsOnOneRoad = 3;
    c.minRoadPathScalingSpeed = 55;
    c.maxRoadPathScalingSpeed = 70;
    c.listPillarSizeTypeFrequency = {{Tolvane::PillarSizeType::HUGE, 0.7f}, {Tolvane::PillarSizeType::BIG, 0.3f}};
    for (int i = 0; i < pillars; ++i) {
        Tolvane::PillarConfig p;
        p.pillarDirection = i % 3 == 2 ? Tolvane::PillarDirection::RIGHT : Tolvane::PillarDirection::FORWARD;
        p.minPillarDistance = 10;
        p.maxPillarDistance = 13;
        c.listPillarConfig.push_back(p);
    }
    return c;
}

bool Frame(benchmark::State& state) {
    std::string error;
    if (Engine::Frame(kStep, false, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

size_t Pooled() {
    const PoolManager* pools = PoolManager::Instance.get();
    if (!pools) return 0;
    return pools->ListPillarControl().size() + pools->ListCenterPillarControl().size() +
           pools->ListForwardRoadPathControl().size() + pools->ListRightRoadPathControl().size() +
           pools->ListCoinControl().size() + pools->ListTrailControl().size();
}

void BM_LevelFrame(benchmark::State& state) {
    SettingsStore store("");
    Engine::Settings settings;
    settings.seed = 7;
    settings.store = &store;
    Engine engine(settings);
    Content::LoadTemplates();
    Content::InstallSceneBuilder();
    std::string error;
    if (!SceneManager::LoadNow("Ingame", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    IngameManager* level = IngameManager::Instance.get();
    level->listLevelConfig = {LongLevel(5000)};
    level->testingLevel = 1;
    Autoplayer player(Autoplayer::Mode::Center, 7);
    Engine::hooks().pollInput = [&player] {
        player.Feed();
        Input::BeginFrame();
    };

    if (!Frame(state)) return;  // the level starts
    while (level->TotalPillarsPassed() < kPillarsBehind && level->IngameState() == Tolvane::IngameState::Ingame_Playing)
        if (!Frame(state)) return;
    const int behind = level->TotalPillarsPassed();
    for (auto _ : state)
        if (!Frame(state)) break;
    if (level->IngameState() != Tolvane::IngameState::Ingame_Playing) state.SkipWithError("the level ended");
    state.counters["pillars"] = behind;
    state.counters["pooled"] = static_cast<double>(Pooled());
}

}  // namespace

// 6000 frames (100 s, some 36 more pillars) keep the course inside the object resetter's width:
// it follows the car forward but keeps its own x, so a course that kept turning right for a few
// hundred pillars would leave its pieces beside it, and the pools would grow.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000)->Repetitions(5);
BENCHMARK_MAIN();
