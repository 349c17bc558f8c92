// The skin screen's camera on portrait screens, from the shipped scene: the skin in the middle
// stands whole, centred and large between the title and the name under it, and a part of each
// neighbour shows beside it, so the row reads as something to swipe, on 16:9 and 20:9 screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/store/Prefs.h"
#include "screens/PlayerHintsController.h"
#include "screens/ScreensTestKit.h"
#include "screens/SkinManager.h"
#include "skins/SkinController.h"

namespace {

using platform::Vector2;
using platform::Vector3;

struct Aspect {
    const char* name;
    float widthOverHeight;
};
constexpr Aspect kAspects[] = {{"16:9", 9.f / 16.f}, {"20:9", 9.f / 20.f}};

// Shares of the screen from the bottom left. The title takes the top, the skin's name, the page
// dots and the buttons the bottom 38 %.
constexpr float kTop = 0.82f, kBottom = 0.38f;

struct Box {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    bool behind = false;                 // a corner behind the camera
    float nearest = 1e9f, farthest = 0;  // corners' distances from the camera, as the fog takes them
    [[nodiscard]] float width() const { return right - left; }
    [[nodiscard]] float centre() const { return (left + right) * 0.5f; }
    // How much of the box lies on the screen between the bands, as a share of its width.
    [[nodiscard]] float shownShare() const {
        if (top < kBottom || bottom > 1.f) return 0;
        return std::max(0.f, std::min(right, 1.f) - std::max(left, 0.f)) / width();
    }
};

// The corners of the skin's meshes (each in its own frame, so a turned car is not blown up to a
// box around it) through the camera, as shares of the screen.
Box Project(const platform::Camera& camera, const SkinController& skin, float aspect) {
    std::vector<platform::MeshRenderer*> renderers;
    skin.gameObject().GetComponentsInChildren(renderers);
    Box box;
    for (const platform::MeshRenderer* r : renderers) {
        if (!r->visible()) continue;
        const Vector3 lo = r->mesh->bounds().min(), hi = r->mesh->bounds().max();
        for (int c = 0; c < 8; ++c) {
            Vector2 at;
            const Vector3 corner =
                r->transform().TransformPoint({(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z});
            const float distance = (corner - camera.transform().position()).magnitude();
            box.nearest = std::min(box.nearest, distance);
            box.farthest = std::max(box.farthest, distance);
            if (!PlayerHintsController::WorldToViewport(camera, corner, aspect, at)) {
                box.behind = true;
                continue;
            }
            box.left = std::min(box.left, at.x);
            box.right = std::max(box.right, at.x);
            box.bottom = std::min(box.bottom, at.y);
            box.top = std::max(box.top, at.y);
        }
    }
    return box;
}

class SkinCameraFramingTest : public screenstest::ScreensFixture {};

TEST_F(SkinCameraFramingTest, TheMiddleSkinStandsLargeAndCentredWithAPartOfEachNeighbourBesideIt) {
    // A skin inside the row, so that there is a neighbour on each side.
    platform::Prefs::SetInt("TOLVANE_CURRENT_SKIN", 2);
    std::string error;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Skin", error)) << error;
    Frame();  // before the first visit's nudge moves the camera
    const SkinManager* carousel = SkinManager::Instance.get();
    const platform::Camera* camera = platform::Camera::main();
    ASSERT_TRUE(carousel && camera);
    const auto& row = carousel->ListSkinControl();
    ASSERT_GE(row.size(), 5u);
    ASSERT_EQ(carousel->CurrentSkinIndex(), 2);

    for (const Aspect& aspect : kAspects) {
        SCOPED_TRACE(aspect.name);
        const Box middle = Project(*camera, *row[2], aspect.widthOverHeight);
        const Box back = Project(*camera, *row[1], aspect.widthOverHeight);
        const Box forward = Project(*camera, *row[3], aspect.widthOverHeight);
        ASSERT_FALSE(middle.behind || back.behind || forward.behind);

        // Whole, centred and large, clear of the title and the name.
        EXPECT_NEAR(middle.centre(), 0.5f, 0.03f);
        EXPECT_GE(middle.left, 0.05f);
        EXPECT_LE(middle.right, 0.95f);
        EXPECT_GE(middle.bottom, kBottom);
        EXPECT_LE(middle.top, kTop);
        EXPECT_GE(middle.width(), 0.25f);

        // The neighbours: the one before the middle on the left, the one after it on the
        // right (the way a swipe brings them in), each at least a fifth of it on screen and
        // standing out from behind the middle skin.
        EXPECT_LT(back.centre(), middle.left);
        EXPECT_GT(forward.right, middle.right);
        EXPECT_GT(forward.centre(), middle.centre());
        EXPECT_GE(back.shownShare(), 0.2f) << "from " << back.left << " to " << back.right;
        EXPECT_GE(forward.shownShare(), 0.2f) << "from " << forward.left << " to " << forward.right;
        EXPECT_GT(forward.top, middle.top);  // farther along, so higher up: seen over the middle
        EXPECT_LE(forward.top, kTop);
        // Nearer the camera than the middle skin, it must not cover it.
        EXPECT_TRUE(back.right <= middle.left || back.top <= middle.bottom);

        // Only three pillars stand under the row: a skin two places from the middle, which
        // stands on none, is out of sight, past the screen's edge or inside the fog.
        const Box twoBack = Project(*camera, *row[0], aspect.widthOverHeight);
        const Box twoForward = Project(*camera, *row[4], aspect.widthOverHeight);
        EXPECT_TRUE(twoBack.behind || twoBack.right < 0 || twoBack.nearest > platform::RenderWorld::fogEnd())
            << "from " << twoBack.left << " to " << twoBack.right;
        EXPECT_TRUE(twoForward.behind || twoForward.left > 1 || twoForward.nearest > platform::RenderWorld::fogEnd())
            << "from " << twoForward.left << " to " << twoForward.right << ", " << twoForward.nearest << " units away";
    }
    // The three on their pillars stand clear of the fog.
    for (int i = 1; i <= 3; ++i)
        EXPECT_LT(Project(*camera, *row[static_cast<size_t>(i)], 1).farthest, platform::RenderWorld::fogStart())
            << "skin " << i;
}

}  // namespace
