/*
 * Checks the geometry and timed motions of pillars and the squares on them: corner positions and
 * widths, the rise from 20 below, the alpha pulse, and the spread and fade. Apart from one
 * hand-built pillar, the objects are copies of shipped templates, stepped frame by frame. A
 * routine runs its first step inside the call that starts it, so after Frames(n) it has made n + 1
 * steps of 1/60 s; the frame counts and expected values below rest on that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/FadingSquareController.h"
#include "level/CenterPillarController.h"
#include "level/FinishedPillarController.h"
#include "level/LevelTestKit.h"
#include "level/PillarController.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"

using platform::Color;
using platform::GameObject;
using platform::Vector3;

namespace {

class PillarTest : public leveltest::LevelFixture {
protected:
    // A live clone of a shipped template.
    template <class T>
    static T* Clone(const char* templateName, const Vector3& at = Vector3::zero()) {
        GameObject* proto = platform::Content::Template(templateName);
        // ASSERT_NE returns without a value, so it cannot be used in a function that returns a
        // pointer. A missing template is recorded here and passed on as null, which callers must
        // check for.
        EXPECT_NE(proto, nullptr) << templateName;
        if (!proto) return nullptr;
        GameObject* go = platform::Instantiate(*proto, at, platform::Quaternion::identity());
        go->SetActive(true);
        return go->GetComponent<T>();
    }
    static float Alpha(CenterPillarController& s) { return s.meshRenderer->material().color().a; }
};

// Corners are the pivot moved by half the mesh's world size, whatever the mesh's offset from
// the pivot or the object's rotation.
TEST_F(PillarTest, CornersArePivotPlusHalfTheWorldBoxOnEachWorldAxis) {
    GameObject* go = GameObject::Create("Offset pillar");
    auto* renderer = go->AddComponent<platform::MeshRenderer>();
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->AddBox(Vector3(1.5f, -10.f, -2.f), Vector3(4.f, 20.f, 6.f), Color::white());  // off the pivot
    renderer->mesh = mesh;
    auto* pillar = go->AddComponent<PillarController>();
    pillar->meshRenderer = renderer;
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 halfSize;  // of the world box
    };
    const Case cases[] = {
        {Vector3(3, -5, 7), Vector3(0, 0, 0), Vector3(2, 10, 3)},
        {Vector3(-1, 0, 2), Vector3(0, 90, 0), Vector3(3, 10, 2)},  // turned: x and z swap
    };
    for (const Case& c : cases) {
        go->transform().position(c.position);
        go->transform().eulerAngles(c.euler);
        const Vector3 p = c.position;
        // In the first case the right corner is at x = 3 + 2 = 5. Measured from the centre of the
        // mesh, which lies 1.5 off the pivot, it would come out at 6.5, so the offset box tells
        // the two apart.
        EXPECT_LT(Vector3::Distance(pillar->GetForwardCornerPosition(), p + Vector3(0, 0, c.halfSize.z)), 1e-4f);
        EXPECT_LT(Vector3::Distance(pillar->GetBackCornerPosition(), p - Vector3(0, 0, c.halfSize.z)), 1e-4f);
        EXPECT_LT(Vector3::Distance(pillar->GetRightCornerPosition(), p + Vector3(c.halfSize.x, 0, 0)), 1e-4f);
        EXPECT_LT(Vector3::Distance(pillar->GetLeftCornerPosition(), p - Vector3(c.halfSize.x, 0, 0)), 1e-4f);
    }
}

TEST_F(PillarTest, ShippedPillarsAndSquaresHaveTheirWidthsAndTopAtThePivot) {
    struct Case {
        const char* name;
        float width;
    };
    const Case cases[] = {{"PillarGrassSmall", 2}, {"PillarRockNormal", 3},     {"PillarSandMedium", 4},
                          {"PillarIceBig", 5},     {"PillarSquareCyanHuge", 6}, {"FinishPillarSquareRed", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the pivot at height 0, the world bounds below read directly as heights above or
        // below the pivot.
        PillarController* p = Clone<PillarController>(c.name, Vector3(5, 0, 9));
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR((p->GetRightCornerPosition() - p->GetLeftCornerPosition()).x, c.width, 1e-4f);
        EXPECT_NEAR((p->GetForwardCornerPosition() - p->GetBackCornerPosition()).z, c.width, 1e-4f);
        const platform::Bounds b = p->meshRenderer->bounds();
        EXPECT_NEAR(b.max().y, 0.f, 1e-4f);  // the car stands on the pivot's height
        EXPECT_LE(b.min().y, -25.f);         // reaching well down
    }
}

TEST_F(PillarTest, RiseTakesTwentyOverTheSpeedAndLetsTheSquareGoOnTheNextStep) {
    // Speed 50 gives 0.4 s, or 24 steps; speed 100 gives 0.2 s, or 12 steps.
    for (float speed : {50.f, 100.f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        PillarController* pillar = Clone<PillarController>("PillarGrassNormal", Vector3(0, -20, 14));
        CenterPillarController* square = Clone<CenterPillarController>("CenterSquareNormal", Vector3(0, -20, 14));
        ASSERT_TRUE(pillar && square);
        square->transform().SetParent(&pillar->transform(), true);
        const float riseTime = 20.f / speed;
        // Adding 0.5 rounds to the nearest frame; a plain cast would turn a product just under 24
        // into 23.
        const int frames = static_cast<int>(riseTime * 60.f + 0.5f);
        pillar->StartCoroutine(pillar->CRMovingUp(riseTime));
        int arrived = -1;
        // Each turn looks first and advances afterwards, so `step` equals the number of routine
        // steps already made. The three extra turns leave room for the latest accepted arrival, at
        // frames + 1, and the detachment one step after it.
        for (int step = 1; step <= frames + 3; ++step) {
            const float y = pillar->transform().position().y;
            if (arrived < 0 && y == 0.f) arrived = step;
            if (step < frames - 1) {
                EXPECT_NEAR(y, -20.f + 20.f * step / frames, 1e-3f);
            }
            // Detached exactly one step after the step that reached the top.
            EXPECT_EQ(square->transform().parent() == nullptr, arrived > 0 && step > arrived) << "step " << step;
            Frame();
        }
        // Frame times are summed in floating point, so the total may fall just short of the rise
        // time after the nominal count. One more step is then needed to reach the top.
        EXPECT_GE(arrived, frames);
        EXPECT_LE(arrived, frames + 1);
        EXPECT_EQ(pillar->transform().position(), Vector3(0, 0, 14));
        EXPECT_EQ(square->transform().position(), Vector3(0, 0, 14));  // kept its world place
    }
}

TEST_F(PillarTest, RiseCutShortByDeactivationKeepsTheSquareAsAChild) {
    PillarController* pillar = Clone<PillarController>("PillarGrassNormal", Vector3(0, -20, 14));
    CenterPillarController* square = Clone<CenterPillarController>("CenterSquareNormal", Vector3(0, -20, 14));
    ASSERT_TRUE(pillar && square);
    square->transform().SetParent(&pillar->transform(), true);
    pillar->StartCoroutine(pillar->CRMovingUp(0.4f));
    // With the step made at the start, 11 of 24 steps are done: y is about -20 + 20 * 11 / 24 =
    // -10.8. The 30 frames after the deactivation would be more than enough to finish the rise and
    // detach the square if the routine still ran.
    Frames(10);
    pillar->gameObject().SetActive(false);
    Frames(30);
    EXPECT_EQ(square->transform().parent(), &pillar->transform());
    EXPECT_LT(pillar->transform().position().y, -5.f);
}

TEST_F(PillarTest, FinishPillarsOwnRiseIsLinearOverHalfASecond) {
    PillarController* pillar = Clone<PillarController>("FinishPillarGrass", Vector3(3, -20, 30));
    ASSERT_NE(pillar, nullptr);
    auto* finish = pillar->GetComponent<FinishedPillarController>();
    ASSERT_NE(finish, nullptr);
    finish->MoveUp();  // first step at once
    EXPECT_NEAR(pillar->transform().position().y, -20.f + 20.f / 30.f, 1e-4f);
    // 15 of 30 steps, so exactly half of the way from -20 to 0.
    Frames(14);
    EXPECT_NEAR(pillar->transform().position().y, -10.f, 1e-3f);
    // Brings the total to 31 steps, one more than half a second needs, so that rounding in the
    // summed time cannot leave the pillar short of the top.
    Frames(16);
    EXPECT_EQ(pillar->transform().position(), Vector3(3, 0, 30));
}

TEST_F(PillarTest, CentreSquarePulsesBetweenOneAndSevenTenthsOnItsOwnMaterial) {
    CenterPillarController* square = Clone<CenterPillarController>("CenterSquareMedium");
    CenterPillarController* other = Clone<CenterPillarController>("CenterSquareMedium");
    ASSERT_TRUE(square && other);
    const Color otherBefore = other->meshRenderer->material().color();
    // A scale the pulse does not use, to show that StartFading sets the scale itself.
    square->transform().localScale(Vector3(3, 3, 3));
    square->StartFading();
    EXPECT_EQ(square->transform().localScale(), Vector3(1, 0.05f, 1));
    // The first step ran at once: one frame into the 0.2 s fall to 0.7.
    struct Sample {
        int frames;  // after StartFading
        float alpha;
    };
    // Each fall or climb takes 12 steps. Five frames after the start make 6 steps, half of the
    // fall, so alpha is 1 - 0.15 = 0.85; 11 frames complete the fall and 23 the climb back to 1.
    const Sample samples[] = {{5, 0.85f}, {11, 0.7f}, {17, 0.85f}, {23, 1.f}, {29, 0.85f}, {35, 0.7f}};
    int at = 0;
    for (const Sample& s : samples) {
        Frames(s.frames - at);
        at = s.frames;
        EXPECT_NEAR(Alpha(*square), s.alpha, 1e-3f) << "after " << s.frames << " frames";
    }
    // Both start at the opposite end of the range, so the final values come from the sampled
    // frames. The 120 frames span five full pulses of 24 steps, enough to meet both extremes and
    // to notice any drift past them.
    float low = 1, high = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        low = std::min(low, Alpha(*square));
        high = std::max(high, Alpha(*square));
    }
    EXPECT_NEAR(low, 0.7f, 1e-3f);
    EXPECT_NEAR(high, 1.f, 1e-3f);
    EXPECT_EQ(other->meshRenderer->material().color(), otherBefore);
}

TEST_F(PillarTest, CentreSquareFadeStartsFromFullAlphaMidPulseAndStaysActive) {
    CenterPillarController* square = Clone<CenterPillarController>("CenterSquareSmall");
    ASSERT_NE(square, nullptr);
    square->StartFading();
    Frames(5);
    // The pulse must be well below full alpha here, or the next check could not tell a fade that
    // starts from 1 from one that starts at the current value. From 0.85 the first step would give
    // about 0.82 instead of 0.97.
    ASSERT_LT(Alpha(*square), 0.9f);
    square->ScaleAndFadeOut();  // first step at once: 1/30 of the way from alpha 1
    EXPECT_NEAR(Alpha(*square), 1.f - 1.f / 30.f, 1e-4f);
    Frames(14);
    EXPECT_NEAR(Alpha(*square), 0.5f, 1e-3f);
    EXPECT_NEAR(square->transform().localScale().x, 3.f, 1e-3f);
    EXPECT_NEAR(square->transform().localScale().z, 3.f, 1e-3f);
    // 35 steps in all, past the 30 of the fade, so the end values can be compared exactly.
    Frames(20);
    EXPECT_EQ(Alpha(*square), 0.f);
    EXPECT_EQ(square->transform().localScale(), Vector3(5, 0.05f, 5));
    EXPECT_TRUE(square->gameObject().activeSelf());  // the pulse does not come back either
    // Longer than a whole pulse: one still running would have raised alpha above 0 again.
    Frames(30);
    EXPECT_EQ(Alpha(*square), 0.f);
}

TEST_F(PillarTest, FadingSquareSpreadsFadesAndGoesBackLookingAsBefore) {
    FadingSquareController* square = nullptr;
    {
        GameObject* proto = platform::Content::Template("FadingSquareBig");
        ASSERT_NE(proto, nullptr);
        // Clone is not used, so this test never activates the square itself.
        square = platform::Instantiate(*proto)->GetComponent<FadingSquareController>();
    }
    ASSERT_NE(square, nullptr);
    // The height of 2 differs from the other axes, so a spread that also touched y would show.
    square->transform().localScale(Vector3(1, 2, 1));
    const Color before = square->meshRenderer->material().color();
    square->ScaleAndFadeOut();
    // Half of the 30 steps: x is halfway from 1 to 1.5, and alpha is half of what the material
    // had, not half of 1.
    Frames(14);  // 15 steps: 0.25 s
    EXPECT_NEAR(square->transform().localScale().x, 1.25f, 1e-3f);
    EXPECT_EQ(square->transform().localScale().y, 2.f);
    EXPECT_NEAR(square->meshRenderer->material().color().a, before.a * 0.5f, 1e-3f);
    Frames(15);
    // The last step reached the end values; the next one puts everything back and switches off.
    EXPECT_EQ(square->transform().localScale(), Vector3(1.5f, 2, 1.5f));
    EXPECT_TRUE(square->gameObject().activeSelf());
    Frame();
    EXPECT_FALSE(square->gameObject().activeSelf());
    EXPECT_EQ(square->transform().localScale(), Vector3(1, 2, 1));
    EXPECT_EQ(square->meshRenderer->material().color(), before);
}

}  // namespace
