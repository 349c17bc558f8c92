/*
 * Keeps the coin balance in the settings store and tracks how much of a payment the screens have
 * still to count up.
 */
#include "services/CoinManager.h"

#include "platform/content/Reflect.h"
#include "platform/store/Prefs.h"

namespace Tolvane {

int CoinManager::TotalCoins() const { return platform::Prefs::GetInt(PPK_TOTALCOINS, initialCoins); }

void CoinManager::TotalCoins(int value) { platform::Prefs::SetInt(PPK_TOTALCOINS, value); }

// Even an amount of 0 writes the key, so the default stops applying from the first change.
void CoinManager::AddTotalCoins(int amount) { TotalCoins(SaturatedSum(TotalCoins(), amount)); }

// Widened before the negation, because the lowest int has no positive counterpart.
void CoinManager::RemoveTotalCoins(int amount) { TotalCoins(SaturatedSum(TotalCoins(), -int64_t{amount})); }

void CoinManager::SetTotalCoins(int amount) { TotalCoins(amount); }

int CoinManager::PayTotalCoins(int amount) {
    const int64_t before = TotalCoins();
    AddTotalCoins(amount);
    // Measured from the store, so a balance 7 below the top of int that is paid 100 yields 7.
    const int64_t paid = TotalCoins() - before;
    notShown_ += paid;
    return static_cast<int>(paid);
}

void CoinManager::ShowTotalCoins(int64_t amount) {
    // With 30 held back, a call with 50 releases only 30; the min and max keep the bounds in order
    // when notShown_ is negative.
    notShown_ -= std::clamp<int64_t>(amount, std::min<int64_t>(notShown_, 0), std::max<int64_t>(notShown_, 0));
}

int CoinManager::DisplayedTotalCoins() const { return SaturatedSum(TotalCoins(), -notShown_); }

void CoinManager::Reflect(platform::TypeBuilder<CoinManager>& t) {
    t.Field("initialCoins", &CoinManager::initialCoins);
}

TOLVANE_REGISTER_COMPONENT(CoinManager);

}  // namespace Tolvane
