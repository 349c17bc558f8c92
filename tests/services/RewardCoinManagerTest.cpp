/*
 * Drives the timed coin counts frame by frame and checks that the shown number, the stored number
 * and the sound agree. Tests set a starting amount on the wallet, start a count through the reward
 * manager, then step frames of known length and read the wallet back. The stored balance is
 * expected to change at the call itself, while the displayed one follows after the delay, over
 * half a second. Whether a count still runs is read from the number of live routines, so that
 * baseline has to be taken before the count starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/store/Prefs.h"
#include "services/ServicesTestKit.h"

using platform::AudioCall;
using Tolvane::CoinManager;
using Tolvane::RewardCoinManager;

namespace {

class RewardCoinManagerTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Tolvane::ServicesManager* services = PlaceServices();
        ASSERT_NE(services, nullptr);
        wallet = services->CoinManager();
        reward = services->RewardCoinManager();
        ASSERT_TRUE(wallet && reward);
        // The ad policy's start-up routines (the banner's half-second wait) end first, so the
        // routines alive are the counts' alone.
        Frames(60);
    }
    CoinManager* wallet = nullptr;
    RewardCoinManager* reward = nullptr;
};

TEST_F(RewardCoinManagerTest, TotalCountEndsExactlyWhateverTheFrameTimes) {
    struct Case {
        const char* name;
        std::vector<double> steps;  // repeated until the count is over
        int reachedAt;              // frame that shows the full amount, delay included; 0: any
    };
    // At 60 fps the 0.3 s delay takes 18 frames, and the 18th already makes the first of 30
    // counting steps, so the last falls on frame 18 + 29 = 47. At 30 fps it is 9 + 14 = 23. The
    // 0.7 s frame outlasts the delay and, counted whole, the 0.5 s count too.
    const Case cases[] = {
        {"60 fps", {1.0 / 60}, 18 + 29},
        {"30 fps", {1.0 / 30}, 9 + 14},
        {"uneven", {0.011, 0.047, 0.023, 0.09}, 0},
        {"one long frame finishes the count in one step", {0.7}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the stored and the displayed balance back to 0, since the case before left both at
        // 100.
        wallet->SetTotalCoins(0);
        platform::NullAudio::calls().clear();
        // Taken before the reward starts its routine; the loop below ends once the number is back
        // at this value.
        const size_t routines = platform::RoutineScheduler::LiveCount();
        reward->RewardTotalCoins(100, 0.3f);
        // What is owed is stored at once; only the shown balance counts.
        EXPECT_EQ(platform::Prefs::GetInt("TOTALCOINS", -1), 100);
        EXPECT_EQ(CountCalls(AudioCall::Op::OneShot, "SoundSource", "rewarded"), 1);
        int previous = 0;
        int frames = 0;
        int reachedAt = 0;
        double elapsed = 0;
        // The cap of 200 frames keeps a count that never finishes from hanging the test.
        while (platform::RoutineScheduler::LiveCount() > routines && frames < 200) {
            const double dt = c.steps[static_cast<size_t>(frames) % c.steps.size()];
            Frame(dt);
            ++frames;
            elapsed += dt;
            const int now = wallet->DisplayedTotalCoins();
            EXPECT_EQ(wallet->TotalCoins(), 100);
            if (elapsed < 0.3 - 1e-6) {
                EXPECT_EQ(now, 0) << "counting before the delay passed";
            }
            EXPECT_GE(now, previous);
            EXPECT_LE(now, 100);
            if (now == 100 && !reachedAt) reachedAt = frames;
            previous = now;
        }
        EXPECT_EQ(wallet->DisplayedTotalCoins(), 100);
        // Float time sums may need one step more than the exact 0.5 s.
        if (c.reachedAt) {
            EXPECT_NEAR(reachedAt, c.reachedAt, 1);
        }
        EXPECT_EQ(CountCalls(AudioCall::Op::OneShot, "SoundSource", "rewarded"), 1);
    }
}

// Both counts start on the same frame with the same delay, so they must stay in step: what leaves
// the run count shows up in the balance. Fractions are dropped on both sides, which is why the two
// shown numbers add up to 351 on the way and to 352 only at the end.
TEST_F(RewardCoinManagerTest, ClaimCountsBalanceUpAndRunCountDownTogether) {
    wallet->SetTotalCoins(340);
    wallet->SetCollectedCoins(12);
    reward->RewardTotalCoins(12, 0.3f);
    reward->RemoveCollectedCoins(0.3f);
    EXPECT_EQ(CountCalls(AudioCall::Op::OneShot, "SoundSource", "rewarded"), 1);  // only the reward plays
    EXPECT_EQ(wallet->TotalCoins(), 352);
    EXPECT_EQ(wallet->DisplayedTotalCoins(), 340);
    Frames(18);  // the delay ends and the first step counts 1/60 s
    // One step is 1/30 of the way, eased to about 0.066: 12 coins make 0.79, so the balance still
    // shows 340 while the run count, at 11.21, already shows 11.
    EXPECT_EQ(wallet->DisplayedTotalCoins(), 340);
    EXPECT_EQ(wallet->CollectedCoins(), 11);
    Frames(8);  // 0.15 s into the count: eased 0.51
    // The share 0.3 eases to 1 - 0.7 * 0.7 = 0.51, or 6.12 of 12 coins: 346.12 shows as 346 and
    // 5.88 as 5.
    EXPECT_EQ(wallet->DisplayedTotalCoins(), 346);
    EXPECT_EQ(wallet->CollectedCoins(), 5);
    Frames(26);
    EXPECT_EQ(wallet->DisplayedTotalCoins(), 352);
    EXPECT_EQ(wallet->TotalCoins(), 352);
    EXPECT_EQ(wallet->CollectedCoins(), 0);
}

TEST_F(RewardCoinManagerTest, ChangesMadeDuringACountAreKept) {
    struct Case {
        const char* name;
        void (*start)(CoinManager&, RewardCoinManager&);
        void (*meanwhile)(CoinManager&, RewardCoinManager&);  // 10 frames in
        int total;
        int collected;
    };
    // A count has to apply its own change to whatever the number is at that moment. If it wrote a
    // precomputed end value instead, the purchase case would end on 1000 + 500 = 1500 rather than
    // 1250, and the coin picked up during the drain would be lost to a final 0.
    const Case cases[] = {
        {"a purchase paid during a total count stays paid",
         [](CoinManager& w, RewardCoinManager& r) {
             w.SetTotalCoins(1000);
             r.RewardTotalCoins(500, 0);
         },
         [](CoinManager& w, RewardCoinManager&) { w.RemoveTotalCoins(250); }, 1250, 0},
        {"two overlapping total counts both pay",
         [](CoinManager& w, RewardCoinManager& r) {
             w.SetTotalCoins(10);
             r.RewardTotalCoins(100, 0);
         },
         [](CoinManager&, RewardCoinManager& r) { r.RewardTotalCoins(50, 0.1f); }, 160, 0},
        {"a coin collected while the run count drains is kept",
         [](CoinManager& w, RewardCoinManager& r) {
             w.SetCollectedCoins(12);
             r.RemoveCollectedCoins(0);
         },
         [](CoinManager& w, RewardCoinManager&) { w.AddCollectedCoins(1); }, 0, 1},
        {"a run-count reward overlapping the drain",
         [](CoinManager& w, RewardCoinManager& r) {
             w.SetCollectedCoins(20);
             r.RemoveCollectedCoins(0);
         },
         [](CoinManager&, RewardCoinManager& r) { r.RewardCollectedCoins(7, 0); }, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wallet->SetTotalCoins(0);
        wallet->SetCollectedCoins(0);
        c.start(*wallet, *reward);
        Frames(10);
        c.meanwhile(*wallet, *reward);
        Frames(60);
        EXPECT_EQ(wallet->TotalCoins(), c.total);
        EXPECT_EQ(wallet->DisplayedTotalCoins(), c.total);
        EXPECT_EQ(wallet->CollectedCoins(), c.collected);
    }
}

TEST_F(RewardCoinManagerTest, ACountStoppedWithItsManagerShowsWhatItPaid) {
    wallet->SetTotalCoins(40);
    reward->RewardTotalCoins(100, 0.3f);
    Frames(25);  // mid-way through the count
    EXPECT_GT(wallet->DisplayedTotalCoins(), 40);
    EXPECT_LT(wallet->DisplayedTotalCoins(), 140);
    // Deactivating the object stops its count mid-way, and no frame runs before the checks, so the
    // display has to jump to 40 + 100 within this call.
    reward->gameObject().SetActive(false);
    EXPECT_EQ(wallet->DisplayedTotalCoins(), 140);
    EXPECT_EQ(wallet->TotalCoins(), 140);
}

TEST_F(RewardCoinManagerTest, DrainingAnEmptyRunCountKeepsZeroAndTakesHalfASecond) {
    const size_t routines = platform::RoutineScheduler::LiveCount();
    reward->RemoveCollectedCoins(0.2f);
    Frames(12 + 29);  // delay, then 29 of the 30 counting steps
    EXPECT_GT(platform::RoutineScheduler::LiveCount(), routines);
    EXPECT_EQ(wallet->CollectedCoins(), 0);
    Frames(2);
    EXPECT_EQ(platform::RoutineScheduler::LiveCount(), routines);
    EXPECT_EQ(wallet->CollectedCoins(), 0);
    // With no clip named, every one-shot on this channel counts, so a drain may play nothing at
    // all here.
    EXPECT_EQ(CountCalls(AudioCall::Op::OneShot, "SoundSource"), 0);
}

// Above 2^24 a float cannot hold every whole number: each count still ends on exactly its end
// value, and a reward that would pass the top of int stops there.
TEST_F(RewardCoinManagerTest, CountsEndExactlyAboveTwoToTheTwentyFourAndSaturateAtTheTop) {
    struct Case {
        const char* name;
        int start;
        int amount;
        int end;
    };
    // 16777217 is 2^24 + 1, the first whole number a float has to round, and 33554433 is 2^25 + 1.
    // 2147483000 + 647 lands exactly on the top of int, while adding 5000 would pass it and must
    // stop there.
    const Case cases[] = {
        {"odd amount on a large balance", 16777217, 12345, 16789562},
        {"just below the top", 2147483000, 647, 2147483647},
        {"past the top", 2147483000, 5000, 2147483647},
        {"large odd amount from zero", 0, 33554433, 33554433},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool total : {true, false}) {
            SCOPED_TRACE(total ? "balance" : "run count");
            total ? wallet->SetTotalCoins(c.start) : wallet->SetCollectedCoins(c.start);
            const size_t routines = platform::RoutineScheduler::LiveCount();
            total ? reward->RewardTotalCoins(c.amount, 0.f) : reward->RewardCollectedCoins(c.amount, 0.f);
            int previous = c.start;
            for (int frames = 0; platform::RoutineScheduler::LiveCount() > routines && frames < 200; ++frames) {
                Frame(1.0 / 60);
                const int now = total ? wallet->DisplayedTotalCoins() : wallet->CollectedCoins();
                // The balance has a stored figure that reaches the end value ahead of the shown
                // one; the run count is a single number that moves with the steps.
                if (total) {
                    EXPECT_EQ(wallet->TotalCoins(), c.end);
                }
                EXPECT_GE(now, previous);
                previous = now;
            }
            EXPECT_EQ(total ? wallet->DisplayedTotalCoins() : wallet->CollectedCoins(), c.end);
        }
    }
    // Counting the run down from above 2^24 ends on 0.
    wallet->SetCollectedCoins(16777217);
    const size_t routines = platform::RoutineScheduler::LiveCount();
    reward->RemoveCollectedCoins(0.f);
    for (int frames = 0; platform::RoutineScheduler::LiveCount() > routines && frames < 200; ++frames) Frame(1.0 / 60);
    EXPECT_EQ(wallet->CollectedCoins(), 0);
}

}  // namespace
