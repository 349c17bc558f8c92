// The soft patch under a laid road's end: hidden while the road grows and swings, then lying on
// the reached pillar's top under the road's resting part, never out over the gap.
#include <algorithm>
#include <ostream>
#include <string>

#include "level/PillarController.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayTestKit.h"
#include "player/RoadContactShade.h"

namespace {

using playtest::kRoadStart;

// Target pillar at z = 10 (BIG): edges 7.5 and 12.5.
constexpr float kNear = 7.5f, kFar = 12.5f;

struct ShadeCase {
    const char* name;
    float end;     // z of the laid road's far end
    bool resting;  // whether the end lies on the pillar
};

void PrintTo(const ShadeCase& c, std::ostream* os) { *os << c.name << " (end " << c.end << ")"; }

class RoadContactShadeTest : public playtest::PlayFixture, public ::testing::WithParamInterface<ShadeCase> {
protected:
    static platform::MeshRenderer* Shade(const RoadPathController& road) {
        const RoadContactShade* shade = road.gameObject().GetComponentInChildren<RoadContactShade>();
        return shade ? shade->meshRenderer.get() : nullptr;
    }
};

TEST_P(RoadContactShadeTest, LiesOnThePillarUnderTheRestingEndOnlyOnceTheRoadIsDown) {
    const ShadeCase& c = GetParam();
    ASSERT_TRUE(StartLevel({Course({10, 10})}));
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    platform::MeshRenderer* shade = Shade(*road);
    ASSERT_TRUE(shade);
    const PillarController* pillar = IngameManager::Instance->GetNewestPillarControl();
    ASSERT_TRUE(pillar);
    EXPECT_FALSE(shade->enabled);  // upright, before the touch
    Lay(*road, c.end - kRoadStart);
    bool shownBeforeDown = false;
    int swingFrames = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (platform::Quaternion::Angle(road->transform().rotation(), platform::Quaternion::identity()) > 1) {
                shownBeforeDown |= shade->enabled;
                ++swingFrames;
            }
            return Judged();
        },
        120));
    EXPECT_GT(swingFrames, 10);
    EXPECT_FALSE(shownBeforeDown);  // not while it swings
    Frame();

    if (!c.resting) {
        // The short road hangs down and drops; nothing lies on the pillar.
        for (int i = 0; i < 30; ++i) {
            Frame();
            EXPECT_FALSE(shade->enabled);
        }
        return;
    }
    ASSERT_TRUE(shade->enabled);
    const platform::Bounds patch = shade->bounds();
    const platform::Bounds body = road->meshRenderer->bounds();
    // On the pillar's top, within its edges, under the road's surface.
    EXPECT_GE(patch.min().z, kNear - 1e-4f);
    EXPECT_LE(patch.max().z, kFar + 1e-4f);
    EXPECT_GT(patch.min().y, pillar->transform().position().y);
    EXPECT_LT(patch.max().y, body.max().y);
    // Along the resting part up to the road's end and across the road, wider than it.
    EXPECT_GE(patch.max().z, std::min(c.end, kFar) - 1e-4f);
    EXPECT_NEAR(patch.center.x, body.center.x, 1e-4f);
    EXPECT_GT(patch.size().x, body.size().x);
    // It stays while the car drives over it.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(shade->enabled);
}

// A right road rests along x: after a forward pillar at z = 10 comes a right one at x = 10
// (BIG: edges 7.5 and 12.5).
TEST_F(RoadContactShadeTest, ARightRoadsPatchRunsAlongX) {
    Tolvane::LevelConfig config = Course({10});
    config.listPillarConfig.push_back(Pillar(Tolvane::PillarDirection::RIGHT, 10, 10));
    config.listPillarConfig.push_back(Pillar(Tolvane::PillarDirection::FORWARD, 10, 10));
    ASSERT_TRUE(StartLevel({config}));
    LandOnCentre();
    RoadPathController* road = ReadyRoad();
    ASSERT_TRUE(road);
    ASSERT_EQ(road->RoadPathType(), Tolvane::RoadPathType::RIGHT_ROAD_PATH);
    platform::MeshRenderer* shade = Shade(*road);
    ASSERT_TRUE(shade);
    const size_t verdictsBefore = Verdicts().size();
    Lay(*road, 9.f - road->transform().position().x);
    ASSERT_TRUE(RunUntil([&] { return Verdicts().size() > verdictsBefore; }, 120));
    Frame();
    ASSERT_TRUE(shade->enabled);
    const platform::Bounds patch = shade->bounds();
    const platform::Bounds body = road->meshRenderer->bounds();
    EXPECT_NEAR(patch.min().x, kNear, 1e-3f);
    EXPECT_NEAR(patch.max().x, 9.f + road->GetComponentInChildren<RoadContactShade>()->beyond, 1e-3f);
    EXPECT_NEAR(patch.center.z, body.center.z, 1e-4f);
    EXPECT_GT(patch.size().z, body.size().z);
    EXPECT_LT(patch.size().y, 0.01f);  // flat
}

INSTANTIATE_TEST_SUITE_P(Ends, RoadContactShadeTest,
                         ::testing::Values(ShadeCase{"JustOverTheNearEdge", kNear + 0.05f, true},
                                           ShadeCase{"OnTheCentre", 10.f, true}, ShadeCase{"AtTheFarEdge", kFar, true},
                                           ShadeCase{"Overshooting", 20.f, true},
                                           ShadeCase{"Short", kNear - 1.f, false}),
                         [](const ::testing::TestParamInfo<ShadeCase>& info) { return std::string(info.param.name); });

}  // namespace
