// Coins: the pop-up, the spin, collection by the car only, and reuse from the pool.
#include <gtest/gtest.h>

#include "effects/EffectManager.h"
#include "effects/ItemController.h"
#include "level/LevelTestKit.h"
#include "level/PoolManager.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "services/ServicesManager.h"

namespace {

using platform::Vector3;

// Starts a level whose single pillar entry has equal bounds, 10 and 10, so the course does not
// vary. The coins under test are placed by hand at x = 20 or -20, off to the side of that course.
class CoinTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        level_ = StartLevel({Config({Pillar(Tolvane::PillarDirection::FORWARD, 10, 10)})});
        ASSERT_TRUE(level_);
        wallet_ = Tolvane::ServicesManager::Instance->CoinManager();
    }
    // Well away from the car, which is tagged "Player" too.
    static std::vector<platform::ParticleSystem*> Playing(
        const std::vector<platform::Ref<platform::ParticleSystem>>& pool) {
        // Pool entries stay in the list after use, so only an active object counts as playing. A
        // reference that has gone null is skipped.
        std::vector<platform::ParticleSystem*> out;
        for (const auto& ref : pool)
            if (platform::ParticleSystem* p = ref.get(); p && p->gameObject().activeInHierarchy()) out.push_back(p);
        return out;
    }
    // The new coin is found by looking through the pool for an active one standing exactly at
    // `at`. Give each live coin its own position: with two on one spot the later in the list wins.
    // Null means none was found, so callers assert on it.
    ItemController* Coin(const Vector3& at = Vector3(20, 0, 40)) {
        level_->CreateCoin(at);
        ItemController* coin = nullptr;
        for (const auto& ref : PoolManager::Instance->ListCoinControl())
            if (ref->gameObject().activeInHierarchy() && ref->transform().position() == at) coin = ref.get();
        return coin;
    }
    // A box that drives into whatever is at `at` on the next physics step.
    static platform::GameObject* Visitor(const char* tag, const Vector3& at) {
        // The tag is the one thing in which two visitors at the same place differ. Remove a
        // visitor once its part is over, or it will meet later coins at that spot too.
        platform::GameObject* go = platform::GameObject::Create(std::string("Visitor ") + tag);
        go->tag = tag;
        go->AddComponent<platform::BoxCollider>()->size = Vector3(1, 2, 1);
        go->transform().position(at + Vector3(0, 0.5f, 0));
        return go;
    }
    // Counts over the whole audio log rather than since some moment. The exact totals expected
    // below therefore need a log with no collect sounds in it when the test begins.
    int CollectSounds() const {
        int n = 0;
        for (const auto& c : platform::NullAudio::calls())
            n += c.op == platform::AudioCall::Op::OneShot && c.clip == "collectCoin";
        return n;
    }
    IngameManager* level_ = nullptr;
    Tolvane::CoinManager* wallet_ = nullptr;
};

TEST_F(CoinTest, PopsUpOverAThirdOfASecondAndSpinsAboutTheVertical) {
    ItemController* coin = Coin();
    ASSERT_TRUE(coin);
    // Drawn once per set-up between the coin's own limits, then constant: the loop below expects
    // the same turn from every frame.
    const float speed = coin->RotatingSpeed();
    EXPECT_GE(speed, coin->minRotatingSpeed);
    EXPECT_LE(speed, coin->maxRotatingSpeed);

    // From zero, linearly; the first step runs when the set-up starts it.
    EXPECT_NEAR(coin->transform().localScale().x, kStep / 0.3, 1e-5);
    // Starts at 1 because creating the coin has already run one step. The limit of 40 ends the
    // loop if full size is never reached exactly.
    int steps = 1;
    while (coin->transform().localScale() != Vector3::one() && steps < 40) {
        const float before = coin->transform().eulerAngles().y;
        Frame();
        ++steps;
        // Wraps the difference into 0 to 360, so a frame that passes the full circle still
        // compares: from 358 to 3 degrees gives -355, which becomes 5.
        const float turned = platform::Mathf::Repeat(coin->transform().eulerAngles().y - before, 360.f);
        EXPECT_NEAR(turned, speed * kStep, 1e-3f);
        EXPECT_EQ(coin->transform().eulerAngles().x, 0.f);
    }
    // At 60 frames a second 0.3 s is 18 steps. The tolerance of one and a half steps accepts 17 to
    // 19, since summed floats may finish a step early or late.
    EXPECT_NEAR(steps * kStep, 0.3, 1.5 * kStep);
    EXPECT_EQ(coin->transform().localScale(), Vector3::one());
}

TEST_F(CoinTest, OnlyThePlayerCollectsWithSoundBurstAndOneMoreCoinForTheRun) {
    const Vector3 at(20, 0, 40);
    ItemController* coin = Coin(at);
    ASSERT_TRUE(coin);
    Frames(30);  // full size
    // Both counts are compared with these readings, so the test does not depend on what the wallet
    // held before.
    const int before = wallet_->CollectedCoins();
    const int totalBefore = wallet_->TotalCoins();

    // Stands in the coin for three frames, so a missing reaction is not just a late one.
    platform::GameObject* stranger = Visitor("Untagged", at);
    Frames(3);
    EXPECT_TRUE(coin->gameObject().activeInHierarchy());
    EXPECT_EQ(wallet_->CollectedCoins(), before);
    platform::Destroy(stranger);

    Visitor("Player", at);
    // Contact, count, sound, burst and switching the coin off all have to happen within this one
    // frame.
    Frame();
    EXPECT_FALSE(coin->gameObject().activeSelf());
    EXPECT_EQ(wallet_->CollectedCoins(), before + 1);
    // The collected coin goes to the count of the run; the total must not move yet.
    EXPECT_EQ(wallet_->TotalCoins(), totalBefore);
    EXPECT_EQ(CollectSounds(), 1);
    // One burst of the pool the level filled plays, at the middle of the coin: its pivot plus
    // half its height.
    const std::vector<platform::ParticleSystem*> bursts = Playing(EffectManager::Instance->ListCoinCollectParticle());
    ASSERT_EQ(bursts.size(), 1u);
    const float height = coin->meshRender->bounds().size().y;
    // Without this a height of zero would let a burst at the pivot pass the next check.
    EXPECT_GT(height, 0.5f);
    EXPECT_NEAR(bursts[0]->transform().position().y, at.y + height * 0.5f, 1e-4f);
    EXPECT_NEAR(bursts[0]->transform().position().z, at.z, 1e-4f);
}

TEST_F(CoinTest, TwoCoinsInOneFrameCountTwoAndTheReusedCoinStartsAfresh) {
    // The coins are half a unit apart in z, and the visitor's box is later made 3 deep so that it
    // reaches both at once.
    const Vector3 a(20, 0, 40), b(20, 0, 40.5f);
    ItemController* first = Coin(a);
    ItemController* second = Coin(b);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    const int before = wallet_->CollectedCoins();
    // Read before any coin is collected, so a burst object made on demand would show as growth.
    const size_t burstsMade = EffectManager::Instance->ListCoinCollectParticle().size();
    platform::GameObject* car = Visitor("Player", a);
    car->GetComponent<platform::BoxCollider>()->size = Vector3(1, 2, 3);
    // Both coins are still popping up here, so being collected does not wait for full size.
    Frame();
    EXPECT_EQ(wallet_->CollectedCoins(), before + 2);
    EXPECT_EQ(CollectSounds(), 2);
    EXPECT_EQ(Playing(EffectManager::Instance->ListCoinCollectParticle()).size(), 2u);
    EXPECT_EQ(EffectManager::Instance->ListCoinCollectParticle().size(), burstsMade) << "made as the level started";
    platform::Destroy(car);
    Frame();

    // Back in the pool: the next coins are the same objects, from scale zero, with a new draw.
    const size_t made = PoolManager::Instance->ListCoinControl().size();
    // Must be read before the next coin is made, because that reuses this object and draws its
    // speed again.
    const float oldSpeed = first->RotatingSpeed();
    ItemController* again = Coin(Vector3(-20, 0, 40));
    EXPECT_EQ(again, first);
    EXPECT_EQ(PoolManager::Instance->ListCoinControl().size(), made);
    EXPECT_NEAR(again->transform().localScale().y, kStep / 0.3, 1e-5);  // grown from zero by one step
    EXPECT_NE(again->RotatingSpeed(), oldSpeed);
    Frames(25);
    EXPECT_EQ(again->transform().localScale(), Vector3::one());
}

}  // namespace
