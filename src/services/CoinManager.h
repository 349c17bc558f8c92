#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace Tolvane {

// The coin wallet on the services object: the run's collected coins in memory, the balance in
// the settings store. Neither count has a lower bound; callers only spend what the balance covers.
// Additions and removals saturate at the ends of int.
class CoinManager : public platform::Component {
public:
    static constexpr const char* PPK_TOTALCOINS = "TOTALCOINS";

    // Balance reported while "TOTALCOINS" has never been written.
    int initialCoins = 0;

    // Straight to the store on every read and write, nothing cached. Writes do not flush.
    int TotalCoins() const;
    void TotalCoins(int value);
    void AddTotalCoins(int amount);
    void RemoveTotalCoins(int amount);
    void SetTotalCoins(int amount);

    // The run's count, never persisted.
    int CollectedCoins() const { return collectedCoins_; }
    void CollectedCoins(int value) { collectedCoins_ = value; }
    void AddCollectedCoins(int amount) { collectedCoins_ = SaturatedSum(collectedCoins_, amount); }
    void RemoveCollectedCoins(int amount) { collectedCoins_ = SaturatedSum(collectedCoins_, -int64_t{amount}); }
    void SetCollectedCoins(int amount) { collectedCoins_ = amount; }
    // Called by the level controller when a level scene starts.
    void ResetCollectedCoins() { collectedCoins_ = 0; }

    // a + b held to the range of int: a count near the top stays at the top instead of wrapping.
    static int SaturatedSum(int64_t a, int64_t b) {
        return static_cast<int>(
            std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    static void Reflect(platform::TypeBuilder<CoinManager>& t);

private:
    int collectedCoins_ = 0;
};

}  // namespace Tolvane
