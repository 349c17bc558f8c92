// The car's soft shadow in the shipped level: under the car on its pillar and along the road,
// turned with it, fading out once the car falls; and the fade itself.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/BlobShadowController.h"
#include "level/LevelTestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "player/PlayerController.h"

using platform::Vector3;

namespace {

TEST(BlobShadowStrength, FullStandingAndGoneAtTheFadingDepth) {
    struct Case {
        float drop, strength;
    };
    const Case cases[] = {{-0.5f, 1}, {0, 1}, {0.3f, 0.5625f}, {0.6f, 0.25f}, {1.2f, 0}, {5, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BlobShadowController::Strength(c.drop, 1.2f), c.strength) << c.drop;
    for (float d = 0; d < 1.2f; d += 0.05f)
        EXPECT_GT(BlobShadowController::Strength(d, 1.2f), BlobShadowController::Strength(d + 0.05f, 1.2f)) << d;
}

class BlobShadowTest : public leveltest::LevelFixture {};

TEST_F(BlobShadowTest, LiesUnderTheCarTurnedWithItAndFadesAsItFalls) {
    ASSERT_NE(LoadIngame(), nullptr);
    Frames(2);
    platform::GameObject* object = platform::SceneManager::GetActiveScene().Find("CarShadow");
    ASSERT_NE(object, nullptr);
    auto* shadow = object->GetComponent<BlobShadowController>();
    ASSERT_TRUE(shadow && shadow->meshRenderer);
    PlayerController* car = PlayerController::Instance.get();
    ASSERT_NE(car, nullptr);
    const float full = shadow->meshRenderer->drawMaterial()->color().a;
    ASSERT_GT(full, 0.f);

    // Standing, and moved and turned about on the ground: under it, at the ground's height.
    for (const Vector3& at : {Vector3(0, 0, 0), Vector3(3, 0, 12), Vector3(-2, 0, 30)}) {
        car->transform().position(at);
        car->transform().eulerAngles({0, at.x * 30, 0});
        Frame();
        const Vector3 p = object->transform().position();
        EXPECT_FLOAT_EQ(p.x, at.x);
        EXPECT_FLOAT_EQ(p.z, at.z);
        EXPECT_FLOAT_EQ(p.y, shadow->groundHeight);
        EXPECT_NEAR(std::fmod(object->transform().eulerAngles().y - car->transform().eulerAngles().y + 360.f, 360.f),
                    0.f, 0.01f);
        EXPECT_TRUE(shadow->meshRenderer->visible());
        EXPECT_FLOAT_EQ(shadow->meshRenderer->drawMaterial()->color().a, full);
    }
    // Falling: fainter with every step down, then hidden, while staying on the ground.
    float last = full;
    for (float y = -0.2f; y > -2.f; y -= 0.2f) {
        car->transform().position({-2, y, 30});
        Frame();
        EXPECT_FLOAT_EQ(object->transform().position().y, shadow->groundHeight);
        const float a = shadow->meshRenderer->drawMaterial()->color().a;
        if (y > -shadow->fadeDepth) {
            EXPECT_LT(a, last) << y;
            EXPECT_TRUE(shadow->meshRenderer->visible()) << y;
        } else {
            EXPECT_FALSE(shadow->meshRenderer->visible()) << y;
        }
        last = a;
    }
    // Back up after a revive: whole again.
    car->transform().position({-2, 0, 30});
    Frame();
    EXPECT_TRUE(shadow->meshRenderer->visible());
    EXPECT_FLOAT_EQ(shadow->meshRenderer->drawMaterial()->color().a, full);
}

}  // namespace
