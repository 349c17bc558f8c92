#pragma once
// Shared by the road, car and coin tests: the shipped "Ingame" scene on a course of forward
// pillars at exact distances, the trace captured in memory, and steps to grow and lay a road to
// a chosen length. The start pillar is NORMAL (3 wide) at the origin, so a forward road starts
// at z = 1.5; a BIG target pillar at distance d spans d ± 2.5 and its centre square d ± 0.6.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "effects/ItemController.h"
#include "level/LevelTestKit.h"
#include "level/PillarController.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Mesh.h"
#include "player/PlayerController.h"
#include "player/RoadPathController.h"

namespace playtest {

constexpr float kRoadStart = 1.5f;

class PlayFixture : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        trace_ = std::tmpfile();
        LevelFixture::SetUp();
        // As the app does it: what the pointer did since the last frame is latched first.
        platform::Engine::hooks().pollInput = [] { platform::Input::BeginFrame(); };
        platform::Trace::Enable(true, trace_);
    }
    void TearDown() override {
        LevelFixture::TearDown();
        if (trace_) std::fclose(trace_);
        trace_ = nullptr;
    }

    // Forward pillars at exactly these distances, all of one size, growing at 60 scale units/s.
    static Tolvane::LevelConfig Course(const std::vector<int>& distances, int maxCoins = 4,
                                       Tolvane::PillarSizeType size = Tolvane::PillarSizeType::BIG) {
        std::vector<Tolvane::PillarConfig> pillars;
        for (int d : distances) pillars.push_back(Pillar(Tolvane::PillarDirection::FORWARD, d, d));
        Tolvane::LevelConfig c = Config(pillars, size);
        c.maxCoinsOnOneRoad = maxCoins;
        c.minRoadPathScalingSpeed = c.maxRoadPathScalingSpeed = 60;
        return c;
    }

    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // The newest road once it accepts the touch.
    static RoadPathController* ReadyRoad() {
        RoadPathController* road = nullptr;
        RunUntil([&] {
            IngameManager* level = IngameManager::Instance.get();
            road = level ? level->NewestRoadPathControl() : nullptr;
            return road && !road->IsTouchDisabled();
        });
        return road && !road->IsTouchDisabled() ? road : nullptr;
    }

    // World length of the road per unit of its growing scale: its mesh's length along that axis.
    static float BaseLength(const RoadPathController& road) {
        const int axis = road.RoadPathType() == Tolvane::RoadPathType::RIGHT_ROAD_PATH ? 0 : 2;
        const platform::MeshRenderer* r = road.meshRenderer.get();
        return r && r->mesh ? r->mesh->bounds().size()[axis] : 1.f;
    }

    // Holds for one frame, makes the road `length` world units long, and lets go: the next frame
    // lays it.
    static void Lay(RoadPathController& road, float length) {
        platform::Input::Press();
        Frame();
        const float scale = length / BaseLength(road);
        road.transform().localScale(road.RoadPathType() == Tolvane::RoadPathType::RIGHT_ROAD_PATH
                                        ? platform::Vector3(scale, 1, 1)
                                        : platform::Vector3(1, 1, scale));
        platform::Input::Release();
        Frame();
    }

    // Lays the newest road to end on the target pillar's centre and waits until the car's drive
    // there is over (the next pillar, or the end of the level, has come).
    static void LandOnCentre() {
        IngameManager* level = IngameManager::Instance.get();
        RoadPathController* road = ReadyRoad();
        ASSERT_TRUE(road);
        const PillarController* pillar = level->GetNewestPillarControl();
        const bool right = road->RoadPathType() == Tolvane::RoadPathType::RIGHT_ROAD_PATH;
        const int axis = right ? 0 : 2;
        const platform::Vector3 target = pillar->transform().position();
        Lay(*road, target[axis] - road->transform().position()[axis]);
        platform::Vector3 arrival = Car()->transform().position();
        arrival[axis] = target[axis];
        ASSERT_TRUE(RunUntil([&] { return Car()->SavedPosition() == arrival; }, 600));
    }

    // Trace lines written so far with this event name.
    std::vector<nlohmann::json> Events(const std::string& event) const {
        std::vector<nlohmann::json> out;
        std::fflush(trace_);
        std::rewind(trace_);
        char line[1024];
        while (std::fgets(line, sizeof line, trace_)) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j["event"] == event) out.push_back(std::move(j));
        }
        std::fseek(trace_, 0, SEEK_END);
        return out;
    }
    std::vector<std::string> Verdicts() const {
        std::vector<std::string> kinds;
        for (const auto& j : Events("verdict")) kinds.push_back(j["kind"]);
        return kinds;
    }
    bool Judged() const { return !Events("verdict").empty(); }

    static std::vector<ItemController*> ActiveCoins() {
        std::vector<ItemController*> out;
        if (PoolManager* pools = PoolManager::Instance.get())
            for (const auto& ref : pools->ListCoinControl())
                if (ItemController* c = ref.get(); c && c->gameObject().activeInHierarchy()) out.push_back(c);
        return out;
    }
    static int OneShots(const std::string& clip) {
        int n = 0;
        for (const auto& c : platform::NullAudio::calls())
            if (c.op == platform::AudioCall::Op::OneShot && c.clip == clip) ++n;
        return n;
    }
    static PlayerController* Car() { return PlayerController::Instance.get(); }

    std::FILE* trace_ = nullptr;
};

}  // namespace playtest
