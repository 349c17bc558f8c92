// The level camera's framing on portrait screens, from the shipped scene's own camera: for every
// level from 1 to 150, every pillar it can plan (each distance of each pillar's range, each size
// the level draws, the finish pillar's size for the last), the car on its pillar and the next
// pillar's top corners must lie in the middle band of the screen, clear of the HUD at the top,
// the banner at the bottom and the screen's sides, on 16:9 and 20:9 screens. The camera rig
// stands on the car and faces the next pillar, as it does once the car has turned to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/IngameManager.h"
#include "level/LevelTestKit.h"
#include "level/PillarController.h"
#include "level/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerController.h"
#include "screens/PlayerHintsController.h"

namespace {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;
using Tolvane::PillarSizeType;

// The band, as shares of the screen from the bottom left: the top 15 % holds the progress bar
// and the level, the bottom 8 % the banner; 8 % at each side keeps a pillar off the edge.
constexpr float kLeft = 0.08f, kRight = 0.92f, kBottom = 0.18f, kTop = 0.85f;

struct Aspect {
    const char* name;
    float widthOverHeight;
};
constexpr Aspect kAspects[] = {{"16:9", 9.f / 16.f}, {"20:9", 9.f / 20.f}};

class CameraFramingTest : public leveltest::LevelFixture {};

TEST_F(CameraFramingTest, CarAndNextPillarStayInTheMiddleBandOverLevels1To150) {
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    Frame();
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    platform::Transform* rig = camera->transform().parent();
    ASSERT_NE(rig, nullptr);
    PlayerController* car = PlayerController::Instance.get();
    ASSERT_NE(car, nullptr);
    const platform::MeshRenderer* carRenderer = car->gameObject().GetComponent<platform::MeshRenderer>();
    ASSERT_TRUE(carRenderer && carRenderer->mesh);
    const platform::Bounds carBox = carRenderer->mesh->bounds();
    PoolManager* pools = PoolManager::Instance.get();
    ASSERT_NE(pools, nullptr);
    auto halfWidth = [&](PillarSizeType size) {
        PillarController* p = pools->GetPillarControl(Tolvane::PillarSurfaceType::GRASS, size);
        const platform::MeshRenderer* r = p ? p->gameObject().GetComponent<platform::MeshRenderer>() : nullptr;
        return r && r->mesh ? r->mesh->bounds().extents.x : 0.f;
    };

    const Vector3 directions[] = {Vector3::forward(), Vector3::right()};
    int checked = 0;
    float highest = 0;  // the highest next-pillar corner seen, to show the band is used
    for (int n = 1; n <= 150; ++n) {
        const Tolvane::LevelConfig* config = nullptr;
        for (const Tolvane::LevelConfig& c : level->listLevelConfig)
            if (c.minLevel <= n && n < c.maxLevel) {
                config = &c;
                break;
            }
        ASSERT_NE(config, nullptr) << "no configuration for level " << n;
        const auto& pillars = config->listPillarConfig;
        for (size_t k = 0; k < pillars.size(); ++k) {
            std::vector<PillarSizeType> sizes;
            if (k + 1 == pillars.size())
                sizes.push_back(PillarSizeType::MEDIUM);  // the finish pillar
            else
                for (const auto& f : config->listPillarSizeTypeFrequency) sizes.push_back(f.pillarSizeType);
            const int from = pillars[k].minPillarDistance;
            const int to = std::max(pillars[k].maxPillarDistance, from + 1);  // the draw excludes the top
            for (const Vector3& dir : directions) {
                const Quaternion heading = Quaternion::LookRotation(dir, Vector3::up());
                rig->position({0, rig->position().y, 0});
                rig->rotation(heading);
                for (const Aspect& aspect : kAspects) {
                    auto inBand = [&](const Vector3& world, const std::string& what) {
                        Vector2 at;
                        const bool seen =
                            PlayerHintsController::WorldToViewport(*camera, world, aspect.widthOverHeight, at);
                        EXPECT_TRUE(seen && at.x >= kLeft && at.x <= kRight && at.y >= kBottom && at.y <= kTop)
                            << "level " << n << ", " << aspect.name << ", " << what << " at (" << world.x << ", "
                            << world.y << ", " << world.z << ") is on screen at (" << at.x << ", " << at.y << ")";
                        return at;
                    };
                    for (int c = 0; c < 8; ++c) {
                        const Vector3 local(carBox.center.x + ((c & 1) ? 1.f : -1.f) * carBox.extents.x,
                                            carBox.center.y + ((c & 2) ? 1.f : -1.f) * carBox.extents.y,
                                            carBox.center.z + ((c & 4) ? 1.f : -1.f) * carBox.extents.z);
                        inBand(heading * local, "the car's corner");
                    }
                    for (int d = from; d < to; ++d)
                        for (PillarSizeType size : sizes) {
                            const float h = halfWidth(size);
                            ASSERT_GT(h, 0.f);
                            for (int c = 0; c < 4; ++c) {
                                const Vector3 corner = dir * (static_cast<float>(d) + ((c & 1) ? h : -h)) +
                                                       Vector3::Cross(Vector3::up(), dir) * ((c & 2) ? h : -h);
                                highest = std::max(highest, inBand(corner, "a next pillar's top corner").y);
                                ++checked;
                            }
                            if (HasFailure()) return;
                        }
                }
            }
        }
    }
    EXPECT_GT(checked, 150 * 4 * 4);
    // The farthest pillars reach up near the band's top: the camera is not simply far away.
    EXPECT_GT(highest, kTop - 0.1f);
}

}  // namespace
