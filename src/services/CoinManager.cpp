#include "services/CoinManager.h"

#include "platform/content/Reflect.h"
#include "platform/store/Prefs.h"

namespace Tolvane {

int CoinManager::TotalCoins() const { return platform::Prefs::GetInt(PPK_TOTALCOINS, initialCoins); }

void CoinManager::TotalCoins(int value) { platform::Prefs::SetInt(PPK_TOTALCOINS, value); }

// Even an amount of 0 writes the key, so the default stops applying from the first change.
void CoinManager::AddTotalCoins(int amount) { TotalCoins(SaturatedSum(TotalCoins(), amount)); }

void CoinManager::RemoveTotalCoins(int amount) { TotalCoins(SaturatedSum(TotalCoins(), -int64_t{amount})); }

void CoinManager::SetTotalCoins(int amount) { TotalCoins(amount); }

void CoinManager::Reflect(platform::TypeBuilder<CoinManager>& t) {
    t.Field("initialCoins", &CoinManager::initialCoins);
}

TOLVANE_REGISTER_COMPONENT(CoinManager);

}  // namespace Tolvane
