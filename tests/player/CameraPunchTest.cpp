// The level camera's punch on a centre landing: it darts along its view and comes back to
// exactly where the scene put it under the rig, and only a square that starts spreading sets
// it off.
#include <gtest/gtest.h>

#include "level/CenterPillarController.h"
#include "level/IngameManager.h"
#include "level/LevelTestKit.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "player/CameraPunchController.h"

using platform::Vector3;

namespace {

TEST(CameraPunchShape, StillAtBothEndsAndNeverPastTheDistance) {
    EXPECT_EQ(CameraPunchController::Shape(0), 0.f);
    EXPECT_EQ(CameraPunchController::Shape(1), 0.f);
    float peak = 0;
    for (float f = 0.01f; f < 1; f += 0.01f) {
        EXPECT_GT(CameraPunchController::Shape(f), 0.f) << f;
        EXPECT_LE(CameraPunchController::Shape(f), 1.f) << f;
        peak = std::max(peak, CameraPunchController::Shape(f));
    }
    EXPECT_GT(peak, 0.5f);
    // In fast: the peak comes in the first third.
    EXPECT_GT(CameraPunchController::Shape(0.2f), CameraPunchController::Shape(0.6f));
}

class CameraPunchTest : public leveltest::LevelFixture {};

TEST_F(CameraPunchTest, ASpreadingSquarePunchesTheCameraAlongItsViewAndBack) {
    IngameManager* level = LoadIngame();
    ASSERT_NE(level, nullptr);
    Frames(40);  // the first pillar and its square are up
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* punch = camera->gameObject().GetComponent<CameraPunchController>();
    ASSERT_NE(punch, nullptr);
    CenterPillarController* square = level->GetNewestCenterPillarControl();
    ASSERT_NE(square, nullptr);
    platform::Transform& cam = camera->transform();
    const Vector3 rest = cam.localPosition();
    const Vector3 view = cam.localRotation() * Vector3::forward();

    // A pulsing square at its resting width or under sets nothing off.
    Frames(30);
    EXPECT_EQ(cam.localPosition(), rest);

    square->StopAllCoroutines();
    square->transform().localScale({3, square->transform().localScale().y, 3});
    float furthest = 0;
    const int frames = static_cast<int>(punch->punchTime * 60.f);
    for (int i = 0; i < frames - 1; ++i) {
        Frame();
        const Vector3 off = cam.localPosition() - rest;
        const float along = Vector3::Dot(off, view);
        EXPECT_NEAR((off - view * along).magnitude(), 0.f, 1e-4f) << "only along the view, frame " << i;
        EXPECT_GT(along, 0.f) << i;
        EXPECT_LE(along, punch->punchDistance + 1e-4f) << i;
        furthest = std::max(furthest, along);
    }
    EXPECT_GT(furthest, punch->punchDistance * 0.5f);
    Frames(2);
    EXPECT_EQ(cam.localPosition(), rest) << "back exactly where the scene has it";
    // The square staying spread does not punch again.
    Frames(30);
    EXPECT_EQ(cam.localPosition(), rest);
}

}  // namespace
