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
//
// A payment is stored whole when it is made (PayTotalCoins) and only what the counters show
// catches up over time: DisplayedTotalCoins is the balance less what is still being counted, so a
// kill while the counter runs loses nothing.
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

    // Adds amount to the stored balance at once and holds it back from the displayed one until
    // ShowTotalCoins lets it through. Returns what the balance rose by (less at the top of int).
    int PayTotalCoins(int amount);
    // Lets amount of what was paid show (never more than is held back).
    void ShowTotalCoins(int64_t amount);
    // The balance the screens show: the stored one less what a count has still to show.
    int DisplayedTotalCoins() const;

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
    int64_t notShown_ = 0;  // paid into the balance, not yet counted up on screen
};

}  // namespace Tolvane
