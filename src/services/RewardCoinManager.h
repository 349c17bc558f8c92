#pragma once
#include "platform/core/Component.h"

namespace Tolvane {

// Pays coins out as a visible count over half a second instead of one jump. Each request is
// an independent routine on the services object, so it finishes across scene changes.
// A count moves its counter by the difference from what it applied last, so changes made to
// the same counter while it runs (a purchase, another count) are kept.
class RewardCoinManager : public platform::Component {
public:
    // Counts the balance up by amount after delay; plays the rewarded clip at once.
    void RewardTotalCoins(int amount, float delay);
    // Counts the run's coins up by amount after delay; plays the rewarded clip at once.
    void RewardCollectedCoins(int amount, float delay);
    // Counts the run's coins down to 0 after delay, silently.
    void RemoveCollectedCoins(float delay);

    platform::Routine CRRewardingTotalCoins(int amount, float delay);
    platform::Routine CRRewardingCollectedCoins(int amount, float delay);
    platform::Routine CRRemoveCollectedCoins(float delay);
};

}  // namespace Tolvane
