#include "services/RewardCoinManager.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "services/EasyType.h"
#include "services/ServicesManager.h"

namespace Tolvane {

namespace {

constexpr float kRunTime = 0.5f;

CoinManager* Wallet() {
    ServicesManager* services = ServicesManager::Instance.get();
    return services ? services->CoinManager() : nullptr;
}

void PlayRewarded() {
    ServicesManager* services = ServicesManager::Instance.get();
    if (SoundManager* sound = services ? services->SoundManager() : nullptr) sound->PlayOneSound(sound->rewarded);
}

// Eased progress of one counting step; t has already been advanced by this frame.
float Eased(float t) { return EasyType::MatchedLerpType(LerpType::EaseOutQuad, std::min(t / kRunTime, 1.f)); }

}  // namespace

void RewardCoinManager::RewardTotalCoins(int amount, float delay) {
    StartCoroutine(CRRewardingTotalCoins(amount, delay));
}

void RewardCoinManager::RewardCollectedCoins(int amount, float delay) {
    StartCoroutine(CRRewardingCollectedCoins(amount, delay));
}

void RewardCoinManager::RemoveCollectedCoins(float delay) { StartCoroutine(CRRemoveCollectedCoins(delay)); }

// The counts below compute the same eased value a plain "set the counter" count would, but
// apply only its change since their previous step. A lone count ends on exactly the same
// numbers; a purchase or a second count on the same counter meanwhile is not overwritten.

platform::Routine RewardCoinManager::CRRewardingTotalCoins(int amount, float delay) {
    PlayRewarded();
    co_await platform::WaitSeconds{delay};
    CoinManager* wallet = Wallet();
    const int startTotalCoins = wallet ? wallet->TotalCoins() : 0;
    const int endTotalCoins = startTotalCoins + amount;
    int applied = startTotalCoins;
    float t = 0;
    while (t < kRunTime) {
        t += platform::Time::deltaTime();
        const int value =
            static_cast<int>(startTotalCoins + static_cast<float>(endTotalCoins - startTotalCoins) * Eased(t));
        if (CoinManager* w = Wallet()) w->AddTotalCoins(value - applied);
        applied = value;
        co_await platform::NextFrame{};
    }
}

platform::Routine RewardCoinManager::CRRewardingCollectedCoins(int amount, float delay) {
    PlayRewarded();
    co_await platform::WaitSeconds{delay};
    CoinManager* wallet = Wallet();
    const int startCollectedCoins = wallet ? wallet->CollectedCoins() : 0;
    const int endCollectedCoins = startCollectedCoins + amount;
    int applied = startCollectedCoins;
    float t = 0;
    while (t < kRunTime) {
        t += platform::Time::deltaTime();
        const int value = static_cast<int>(startCollectedCoins +
                                           static_cast<float>(endCollectedCoins - startCollectedCoins) * Eased(t));
        if (CoinManager* w = Wallet()) w->AddCollectedCoins(value - applied);
        applied = value;
        co_await platform::NextFrame{};
    }
}

platform::Routine RewardCoinManager::CRRemoveCollectedCoins(float delay) {
    co_await platform::WaitSeconds{delay};
    CoinManager* wallet = Wallet();
    const int startCollectedCoins = wallet ? wallet->CollectedCoins() : 0;
    int applied = startCollectedCoins;
    float t = 0;
    while (t < kRunTime) {
        t += platform::Time::deltaTime();
        const int value = static_cast<int>(static_cast<float>(startCollectedCoins) * (1.f - Eased(t)));
        if (CoinManager* w = Wallet()) w->AddCollectedCoins(value - applied);
        applied = value;
        co_await platform::NextFrame{};
    }
}

TOLVANE_REGISTER_COMPONENT(RewardCoinManager);

}  // namespace Tolvane
