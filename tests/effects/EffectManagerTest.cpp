/*
 * These tests run the effect manager of the loaded scene and step frames by hand to see when
 * pooled objects are busy and when they are free again. An effect object counts as free once its
 * game object is inactive, so most checks pair an active flag with the size of a pool list.
 * Timings are turned into frame counts at 60 frames per second. The pointers to pooled objects
 * come from those lists and are compared later to prove reuse.
 */
#include <gtest/gtest.h>

#include "effects/EffectManager.h"
#include "effects/FadingSquareController.h"
#include "effects/PopEffectController.h"
#include "effects/TrailController.h"
#include "level/LevelTestKit.h"
#include "level/PoolManager.h"

using platform::GameObject;
using platform::ParticleSystem;
using platform::Vector3;
using Tolvane::FadingSquareSizeType;

namespace {

// Loads the game scene for each test, then removes its level controller while the effect manager
// and the pools stay.
class EffectManagerTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        LoadIngame();
        // With the level controller gone, the pool counts below depend only on what the test
        // itself requests.
        if (IngameManager* level = IngameManager::Instance.get()) platform::Destroy(&level->gameObject());
        effects_ = EffectManager::Instance.get();
        ASSERT_NE(effects_, nullptr);
    }
    // Belongs to the loaded scene, so it must be fetched again after another LoadIngame or a
    // replacement of the manager.
    EffectManager* effects_ = nullptr;
};

TEST_F(EffectManagerTest, BurstsInOneFrameUseTwoObjectsAndComeBackAfterTheirLifetime) {
    effects_->CreateCoinCollectEffect(Vector3(1, 2, 3));
    effects_->CreateCoinCollectEffect(Vector3(4, 5, 6));
    // Held by reference, so the later size checks see the pool grow.
    const auto& pool = effects_->ListCoinCollectParticle();
    ASSERT_EQ(pool.size(), 2u);
    ParticleSystem* first = pool[0].get();
    ParticleSystem* second = pool[1].get();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(second->transform().position(), Vector3(4, 5, 6));
    EXPECT_EQ(first->transform().parent(), nullptr);

    const float lifetime = first->lifetime();
    ASSERT_GT(lifetime, 0.f);
    // Adding a half before the cast rounds to the nearest frame: a product of 41.9999 gives 42,
    // where plain truncation would give 41 and move the check one frame early.
    const int frames = static_cast<int>(lifetime * 60.f + 0.5f);
    Frames(frames - 1);
    // Still busy just before its lifetime is over: a third burst needs a third object.
    EXPECT_TRUE(first->gameObject().activeSelf());
    effects_->CreateCoinCollectEffect(Vector3::zero());
    EXPECT_EQ(pool.size(), 3u);
    Frame();
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf());
    effects_->CreateCoinCollectEffect(Vector3(7, 7, 7));
    // The third burst began only one frame ago and is still busy, so this request has to take one
    // of the two freed objects, and the next check expects the first in the list.
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_TRUE(first->gameObject().activeSelf());
    // The other burst has a pool of its own.
    EXPECT_TRUE(effects_->ListCoinShowParticle().empty());
    effects_->CreateCoinShowEffect(Vector3::zero());
    EXPECT_EQ(effects_->ListCoinShowParticle().size(), 1u);
}

TEST_F(EffectManagerTest, FadingSquaresAreHandedOutOnlyInTheirOwnSize) {
    FadingSquareController* big = effects_->GetFadingSquareControl(FadingSquareSizeType::BIG);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->gameObject().activeSelf());
    EXPECT_EQ(big->fadingSquareSizeType, FadingSquareSizeType::BIG);
    // Getting a square doesn't activate it, so a second request before anyone shows it returns the
    // same object.
    EXPECT_EQ(effects_->GetFadingSquareControl(FadingSquareSizeType::BIG), big);  // still free
    FadingSquareController* small = effects_->GetFadingSquareControl(FadingSquareSizeType::SMALL);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, big);
    EXPECT_EQ(small->fadingSquareSizeType, FadingSquareSizeType::SMALL);

    // Through the level controller's request: shown, faded, and free again looking as before.
    LoadIngame();
    // The reload brings back the level controller that SetUp destroyed, and a new effect manager
    // with an empty list of squares.
    IngameManager* level = IngameManager::Instance.get();
    ASSERT_NE(level, nullptr);
    effects_ = EffectManager::Instance.get();
    level->CreateFadingSquare(Vector3(0, 0, 12), Tolvane::PillarSizeType::HUGE);
    ASSERT_EQ(effects_->ListFadingSquareControl().size(), 1u);
    FadingSquareController* shown = effects_->ListFadingSquareControl()[0].get();
    EXPECT_EQ(shown->fadingSquareSizeType, FadingSquareSizeType::HUGE);
    EXPECT_TRUE(shown->gameObject().activeSelf());
    EXPECT_EQ(shown->transform().position(), Vector3(0, 0, 12));
    Frames(40);
    EXPECT_FALSE(shown->gameObject().activeSelf());
    EXPECT_EQ(effects_->GetFadingSquareControl(FadingSquareSizeType::HUGE), shown);
}

TEST_F(EffectManagerTest, ANewManagerReplacesTheOldOneAndItsObject) {
    GameObject* oldObject = &effects_->gameObject();
    // The Ref reads as null once its object is destroyed, which a raw pointer could not show. It
    // has to be taken before the second manager is added.
    platform::Ref<GameObject> oldRef(oldObject);
    GameObject* go = GameObject::Create("Effects 2");
    auto* fresh = go->AddComponent<EffectManager>();
    EXPECT_EQ(EffectManager::Instance.get(), fresh);
    EXPECT_EQ(oldRef.get(), nullptr);
    platform::Destroy(go);
    EXPECT_EQ(EffectManager::Instance.get(), nullptr);
}

TEST_F(EffectManagerTest, TrailSwitchesItselfOffOneSecondAfterItsTrailTime) {
    PoolManager* pools = PoolManager::Instance.get();
    ASSERT_NE(pools, nullptr);
    TrailController* trail = pools->GetCarTrailRenderer();
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(trail->trailRenderer.get(), nullptr);
    trail->gameObject().SetActive(true);
    trail->OnSetup();
    // The trail stays on for its own time plus one second: a time of 0.5 would give 90 frames,
    // still active after 89 and off after 90.
    const int frames = static_cast<int>((trail->trailRenderer->time + 1.f) * 60.f + 0.5f);
    Frames(frames - 1);
    EXPECT_TRUE(trail->gameObject().activeSelf());
    Frame();
    EXPECT_FALSE(trail->gameObject().activeSelf());
    // Once inactive, the same trail is handed out again.
    EXPECT_EQ(pools->GetCarTrailRenderer(), trail);
}

}  // namespace

namespace {

// The pickup's pop on the shipped collect burst: the flash and the ring start small and bright,
// grow and fade every frame, are gone by their time, and start over when the burst is reused.
TEST_F(EffectManagerTest, CollectBurstPopsAFlashAndARingThatGrowFadeAndStartOver) {
    effects_->CreateCoinCollectEffect(Vector3(0, 0, 5));
    const auto& pool = effects_->ListCoinCollectParticle();
    ASSERT_EQ(pool.size(), 1u);
    auto* pop = pool[0]->gameObject().GetComponent<PopEffectController>();
    ASSERT_NE(pop, nullptr);
    // The first pass follows the flash on the burst above, the second follows the ring on the
    // burst started at the end of the first pass.
    for (platform::MeshRenderer* part : {pop->flash.get(), pop->ring.get()}) {
        ASSERT_NE(part, nullptr);
        const float time = part == pop->flash.get() ? pop->flashTime : pop->ringTime;
        EXPECT_TRUE(part->visible());
        float scale = part->transform().localScale().x, alpha = part->drawMaterial()->color().a;
        EXPECT_GT(alpha, 0.5f);
        // Truncated, so the comparisons stop before the part's end: 0.25 s gives 15 frames and 14
        // compared steps. The two frames after the loop then carry it past its time.
        const int frames = static_cast<int>(time * 60.f);
        for (int i = 1; i < frames; ++i) {
            Frame();
            EXPECT_GT(part->transform().localScale().x, scale) << i;
            EXPECT_LT(part->drawMaterial()->color().a, alpha) << i;
            scale = part->transform().localScale().x;
            alpha = part->drawMaterial()->color().a;
        }
        Frames(2);
        EXPECT_FALSE(part->visible());
        // The next test of the other part starts a fresh burst on the same object.
        Frames(60);
        effects_->CreateCoinCollectEffect(Vector3(0, 0, 5));
        // Still one object, so the pointers in pop remain the ones being animated.
        ASSERT_EQ(pool.size(), 1u);
    }
    EXPECT_TRUE(pop->flash->visible());
    // No frame has run since the last burst was requested, so the start scales can be compared
    // directly.
    EXPECT_FLOAT_EQ(pop->flash->transform().localScale().x, pop->flashFromScale);
    EXPECT_FLOAT_EQ(pop->ring->transform().localScale().x, pop->ringFromScale);
}

}  // namespace
