// The skin screen's first-visit nudge: the view slides along the row and comes back exactly,
// the carousel untouched, and only once in a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "screens/ScreensTestKit.h"
#include "screens/SkinManager.h"
#include "screens/SkinPagerController.h"
#include "screens/SkinRowNudge.h"
#include "skins/SkinController.h"

namespace {

class SkinRowNudgeTest : public screenstest::ScreensFixture {
protected:
    struct Seen {
        float largestOffset = 0;
        float largestAlongView = 0;  // the part of an offset toward or away from what the camera sees
        bool rowStill = true;
        platform::Vector3 last{};
    };
    // Loads the skin screen and watches the camera and the row for two seconds.
    static Seen Visit() {
        std::string error;
        EXPECT_TRUE(platform::SceneManager::LoadNow("Skin", error)) << error;
        Frame();
        const SkinManager* carousel = SkinManager::Instance.get();
        const platform::Camera* camera = platform::Camera::main();
        EXPECT_TRUE(carousel && camera);
        Seen seen;
        if (!carousel || !camera) return seen;
        const platform::Vector3 rest = camera->transform().position();
        std::vector<float> zs;
        for (const auto& s : carousel->ListSkinControl()) zs.push_back(s->transform().position().z);
        const int index = carousel->CurrentSkinIndex();
        for (int i = 0; i < 120; ++i) {
            Frame();
            const platform::Vector3 p = camera->transform().position();
            seen.largestOffset = std::max(seen.largestOffset, (p - rest).magnitude());
            seen.largestAlongView = std::max(seen.largestAlongView,
                                             std::abs(platform::Vector3::Dot(p - rest, camera->transform().forward())));
            std::vector<float> now;
            for (const auto& s : carousel->ListSkinControl()) now.push_back(s->transform().position().z);
            if (now != zs || carousel->CurrentSkinIndex() != index || carousel->IsSnaping()) seen.rowStill = false;
        }
        seen.last = camera->transform().position() - rest;
        return seen;
    }
};

TEST_F(SkinRowNudgeTest, FirstVisitSlidesTheViewAndBackOnceOnly) {
    const Seen first = Visit();
    EXPECT_GT(first.largestOffset, 0.6f);  // near its whole 0.7 units at the hump's top
    // Across the view: a slide toward the camera's target would only zoom the row, not move it.
    EXPECT_LT(first.largestAlongView, 0.01f);
    EXPECT_TRUE(first.rowStill);
    EXPECT_EQ(first.last.x, 0);
    EXPECT_EQ(first.last.y, 0);
    EXPECT_EQ(first.last.z, 0);

    const Seen second = Visit();
    EXPECT_EQ(second.largestOffset, 0);
    EXPECT_TRUE(second.rowStill);
}

}  // namespace
