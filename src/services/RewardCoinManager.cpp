#include "services/RewardCoinManager.h"

#include <algorithm>
#include <cstdint>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "services/EasyType.h"
#include "services/ServicesManager.h"

namespace Tolvane {

namespace {

constexpr float kRunTime = 0.5f;

CoinManager* Wallet() { return ServicesManager::Coins(); }

void PlayRewarded() {
    if (SoundManager* sound = ServicesManager::Sound()) sound->PlayOneSound(sound->rewarded);
}

// Eased progress of one counting step, from the fraction of the run done by this frame.
float Eased(float f) { return EasyType::MatchedLerpType(LerpType::EaseOutQuad, std::min(f, 1.f)); }

// start + (end - start) x eased, truncated toward zero. In double, where every int and every
// difference of two is exact: at eased = 1 the step lands on end itself, which a float (24 bits)
// misses by a coin or more above 2^24.
int64_t Step(int64_t start, int64_t end, float eased) {
    return static_cast<int64_t>(static_cast<double>(start) +
                                static_cast<double>(end - start) * static_cast<double>(eased));
}

// start x (1 - eased), truncated toward zero; 0 exactly at eased = 1.
int64_t StepDown(int64_t start, float eased) {
    return static_cast<int64_t>(static_cast<double>(start) * (1.0 - static_cast<double>(eased)));
}

}  // namespace

// Room for the counts that run at once (a claim, a doubling, a purchase), so paying out in play
// takes nothing from the heap. Here, not in a constructor: a clone is made by copying.
void RewardCoinManager::Awake() {
    collectedRewards_.reserve(8);
    counts_.reserve(8);
}

// The balance is paid now, in the caller's store scope; only the count on screen waits.
void RewardCoinManager::RewardTotalCoins(int amount, float delay) {
    AnyRunning(counts_);  // drops the ended ones, so the list stays as short as the live counts
    if (CoinManager* wallet = Wallet()) notShown_ += wallet->PayTotalCoins(amount);
    counts_.push_back(StartCoroutine(CRRewardingTotalCoins(amount, delay)));
}

void RewardCoinManager::RewardCollectedCoins(int amount, float delay) {
    AnyRunning(counts_);
    AnyRunning(collectedRewards_);
    const platform::RoutineHandle count = StartCoroutine(CRRewardingCollectedCoins(amount, delay));
    counts_.push_back(count);
    collectedRewards_.push_back(count);
}

void RewardCoinManager::RemoveCollectedCoins(float delay) {
    AnyRunning(counts_);
    counts_.push_back(StartCoroutine(CRRemoveCollectedCoins(delay)));
}

bool RewardCoinManager::AnyRunning(std::vector<platform::RoutineHandle>& handles) {
    std::erase_if(handles, [](platform::RoutineHandle h) { return !platform::RoutineScheduler::IsRunning(h); });
    return !handles.empty();
}

// Counts that stop with this object leave nothing of theirs held back from the screens.
void RewardCoinManager::OnDisable() {
    if (CoinManager* wallet = Wallet()) wallet->ShowTotalCoins(notShown_);
    notShown_ = 0;
}

bool RewardCoinManager::IsRewardingCollectedCoins() { return AnyRunning(collectedRewards_); }
bool RewardCoinManager::IsCounting() { return AnyRunning(counts_); }

// The counts below compute the same eased value a plain "set the counter" count would, but
// apply only its change since their previous step. A lone count ends on exactly the same
// numbers; a purchase or a second count on the same counter meanwhile is not overwritten.

// The stored balance was paid when the count was asked for: this moves only what the screens show.
platform::Routine RewardCoinManager::CRRewardingTotalCoins(int amount, float delay) {
    PlayRewarded();
    co_await platform::WaitSeconds{delay};
    CoinManager* wallet = Wallet();
    const int64_t startTotalCoins = wallet ? wallet->DisplayedTotalCoins() : 0;
    const int64_t endTotalCoins = CoinManager::SaturatedSum(startTotalCoins, amount);
    int64_t applied = startTotalCoins;
    co_await platform::Tween(kRunTime, [&](float f) {
        const int64_t value = Step(startTotalCoins, endTotalCoins, Eased(f));
        if (CoinManager* w = Wallet()) w->ShowTotalCoins(value - applied);
        notShown_ = std::max<int64_t>(0, notShown_ - (value - applied));
        applied = value;
    });
}

platform::Routine RewardCoinManager::CRRewardingCollectedCoins(int amount, float delay) {
    PlayRewarded();
    co_await platform::WaitSeconds{delay};
    CoinManager* wallet = Wallet();
    const int64_t startCollectedCoins = wallet ? wallet->CollectedCoins() : 0;
    const int64_t endCollectedCoins = CoinManager::SaturatedSum(startCollectedCoins, amount);
    int64_t applied = startCollectedCoins;
    co_await platform::Tween(kRunTime, [&](float f) {
        const int64_t value = Step(startCollectedCoins, endCollectedCoins, Eased(f));
        if (CoinManager* w = Wallet()) w->AddCollectedCoins(static_cast<int>(value - applied));
        applied = value;
    });
}

platform::Routine RewardCoinManager::CRRemoveCollectedCoins(float delay) {
    co_await platform::WaitSeconds{delay};
    CoinManager* wallet = Wallet();
    const int64_t startCollectedCoins = wallet ? wallet->CollectedCoins() : 0;
    int64_t applied = startCollectedCoins;
    co_await platform::Tween(kRunTime, [&](float f) {
        const int64_t value = StepDown(startCollectedCoins, Eased(f));
        if (CoinManager* w = Wallet()) w->AddCollectedCoins(static_cast<int>(value - applied));
        applied = value;
    });
}

TOLVANE_REGISTER_COMPONENT(RewardCoinManager);

}  // namespace Tolvane
