/*
 * Checks which objects the scene's PoolManager hands out and when it makes new ones. Whether an
 * item is free is read from its active state: being handed out does not take it, activating it
 * does, and it is free again once it, or for a centre square the pillar above it, is inactive. The
 * tests switch items on and off, ask again and compare pointers. Finish pillars are the exception,
 * made new at each request.
 */
#include <gtest/gtest.h>

#include "level/CenterPillarController.h"
#include "level/LevelTestKit.h"
#include "level/PillarController.h"
#include "level/PoolManager.h"
#include "platform/math/Quaternion.h"

using platform::Quaternion;
using platform::Vector3;
using Tolvane::CenterPillarSizeType;
using Tolvane::PillarSizeType;
using Tolvane::PillarSurfaceType;

namespace {

class PoolManagerTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The shipped pools without the level controller, so nothing takes from them but the test.
        LoadIngame();
        // Removed before the next frame, in which the level controller would start. The pools must
        // outlive it, as the assert below checks; a fatal failure in SetUp keeps the test body
        // from running with a null pools_.
        if (IngameManager* level = IngameManager::Instance.get()) platform::Destroy(&level->gameObject());
        pools_ = PoolManager::Instance.get();
        ASSERT_NE(pools_, nullptr);
    }
    // Taken and put to use, as the course does.
    template <class T>
    static T* Use(T* item) {
        // Activation is what marks an item as taken. Null passes through, so the caller's own
        // check reports it.
        if (item) item->gameObject().SetActive(true);
        return item;
    }
    static void ExpectFreshClone(const platform::Component* c) {
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->gameObject().activeSelf());
        EXPECT_EQ(c->transform().parent(), nullptr);
        EXPECT_EQ(c->transform().position(), Vector3::zero());
        EXPECT_EQ(c->transform().rotation(), Quaternion::identity());
    }
    PoolManager* pools_ = nullptr;
};

TEST_F(PoolManagerTest, SimplePoolsHandOutTheFirstFreeAndCloneOnlyWhenNoneIs) {
    struct Pool {
        const char* name;
        platform::Component* (*get)(PoolManager&);
    };
    // Lambdas without captures become plain function pointers, and the declared return type turns
    // each getter's own type into a Component*, so one loop serves all four pools.
    const Pool kinds[] = {
        {"forward road", [](PoolManager& p) -> platform::Component* { return p.GetForwardRoadPathControl(); }},
        {"right road", [](PoolManager& p) -> platform::Component* { return p.GetRightRoadPathControl(); }},
        {"coin", [](PoolManager& p) -> platform::Component* { return p.GetCoinControl(); }},
        {"trail", [](PoolManager& p) -> platform::Component* { return p.GetCarTrailRenderer(); }},
    };
    for (const Pool& kind : kinds) {
        SCOPED_TRACE(kind.name);
        platform::Component* a = kind.get(*pools_);
        ExpectFreshClone(a);
        EXPECT_EQ(kind.get(*pools_), a);  // not taken into use: still free
        Use(a);
        a->transform().position(Vector3(4, 5, 6));
        platform::Component* b = Use(kind.get(*pools_));
        // Both a and b are active by now, so this makes a third clone, which stays inactive.
        // Further down all three are free, and a must win as the first made.
        platform::Component* c = kind.get(*pools_);
        ASSERT_TRUE(b && c);
        EXPECT_NE(b, a);
        EXPECT_NE(c, b);
        // Both old ones free again: the one made first comes back, where it was left.
        a->gameObject().SetActive(false);
        b->gameObject().SetActive(false);
        EXPECT_EQ(kind.get(*pools_), a);
        EXPECT_EQ(a->transform().position(), Vector3(4, 5, 6));
    }
    // Five requests but three clones: the second and the fifth request returned a.
    EXPECT_EQ(pools_->ListForwardRoadPathControl().size(), 3u);
    EXPECT_EQ(pools_->ListCoinControl().size(), 3u);
}

TEST_F(PoolManagerTest, PillarsMatchSurfaceAndSizeExactly) {
    // Each of these shares one property with the big ice pillar asked for next, so a match on
    // surface or size alone would return one of them.
    PillarController* iceSmall = pools_->GetPillarControl(PillarSurfaceType::ICE, PillarSizeType::SMALL);
    PillarController* grassBig = pools_->GetPillarControl(PillarSurfaceType::GRASS, PillarSizeType::BIG);
    ExpectFreshClone(iceSmall);
    ExpectFreshClone(grassBig);
    // Both free, neither fits.
    PillarController* iceBig = pools_->GetPillarControl(PillarSurfaceType::ICE, PillarSizeType::BIG);
    ASSERT_NE(iceBig, nullptr);
    EXPECT_NE(iceBig, iceSmall);
    EXPECT_NE(iceBig, grassBig);
    EXPECT_EQ(iceBig->pillarSurfaceType, PillarSurfaceType::ICE);
    EXPECT_EQ(iceBig->pillarSizeType, PillarSizeType::BIG);
    EXPECT_EQ(pools_->ListPillarControl().size(), 3u);
    // Of two free matches, the older.
    Use(iceBig);
    PillarController* second = pools_->GetPillarControl(PillarSurfaceType::ICE, PillarSizeType::BIG);
    ASSERT_NE(second, iceBig);
    iceBig->gameObject().SetActive(false);
    EXPECT_EQ(pools_->GetPillarControl(PillarSurfaceType::ICE, PillarSizeType::BIG), iceBig);
}

TEST_F(PoolManagerTest, EveryFinishPillarIsNewAndKeptOutOfThePool) {
    PillarController* a = pools_->GetFinishedPillarControl(PillarSurfaceType::SAND);
    // The first one is still inactive here, so an ordinary pool would hand it out again.
    PillarController* b = pools_->GetFinishedPillarControl(PillarSurfaceType::SAND);
    ExpectFreshClone(a);
    ExpectFreshClone(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->pillarSurfaceType, PillarSurfaceType::SAND);
    EXPECT_TRUE(pools_->ListPillarControl().empty());
}

TEST_F(PoolManagerTest, RequestsWithoutATemplateGetNothing) {
    // Done before the first request, so no clone made earlier can stand in for the missing
    // template. One surface entry serves both ordinary and finish pillars, hence both requests
    // below get null.
    pools_->pillarTypeDatas.erase(pools_->pillarTypeDatas.begin());  // GRASS
    pools_->centerPillarControllers.clear();
    EXPECT_EQ(pools_->GetPillarControl(PillarSurfaceType::GRASS, PillarSizeType::NORMAL), nullptr);
    EXPECT_EQ(pools_->GetFinishedPillarControl(PillarSurfaceType::GRASS), nullptr);
    EXPECT_EQ(pools_->GetCenterPillarControl(CenterPillarSizeType::MEDIUM), nullptr);
    EXPECT_NE(pools_->GetPillarControl(PillarSurfaceType::ROCK, PillarSizeType::NORMAL), nullptr);
}

TEST_F(PoolManagerTest, CentreSquareOnAnInactivePillarIsFreeThoughActiveItself) {
    PillarController* pillar = Use(pools_->GetPillarControl(PillarSurfaceType::ROCK, PillarSizeType::HUGE));
    CenterPillarController* square = pools_->GetCenterPillarControl(CenterPillarSizeType::HUGE);
    ExpectFreshClone(square);
    square->transform().SetParent(&pillar->transform(), true);
    Use(square);
    // The square and its pillar are both active, so this makes a second huge square, left
    // inactive. At the end both are free, and the older is returned.
    EXPECT_NE(pools_->GetCenterPillarControl(CenterPillarSizeType::HUGE), square);
    EXPECT_NE(pools_->GetCenterPillarControl(CenterPillarSizeType::SMALL), square);
    pillar->gameObject().SetActive(false);  // as the object resetter does after a cut-short rise
    EXPECT_TRUE(square->gameObject().activeSelf());
    EXPECT_EQ(pools_->GetCenterPillarControl(CenterPillarSizeType::HUGE), square);
}

}  // namespace
