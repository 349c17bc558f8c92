#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Tolvane {

// Pays coins out as a visible count over half a second instead of one jump. A payment into the
// balance is stored whole at once; only the displayed balance counts. Each request is an
// independent routine on the services object, so it finishes across scene changes.
// A count moves its counter by the difference from what it applied last, so changes made to
// the same counter while it runs (a purchase, another count) are kept.
class RewardCoinManager : public platform::Component {
public:
    void Awake() override;
    void OnDisable() override;
    // Stores the balance plus amount now and counts the displayed balance up by amount after
    // delay; plays the rewarded clip at once.
    void RewardTotalCoins(int amount, float delay);
    // Counts the run's coins up by amount after delay; plays the rewarded clip at once.
    void RewardCollectedCoins(int amount, float delay);
    // Counts the run's coins down to 0 after delay, silently.
    void RemoveCollectedCoins(float delay);

    platform::Routine CRRewardingTotalCoins(int amount, float delay);
    platform::Routine CRRewardingCollectedCoins(int amount, float delay);
    platform::Routine CRRemoveCollectedCoins(float delay);

    // A count of the run's coins upwards (a doubling) is in its delay or still counting: the
    // end screen holds its claim until it is over, so the claim banks all of it.
    [[nodiscard]] bool IsRewardingCollectedCoins();
    // Any count is in its delay or still counting.
    [[nodiscard]] bool IsCounting();

private:
    static bool AnyRunning(std::vector<platform::RoutineHandle>& handles);
    std::vector<platform::RoutineHandle> collectedRewards_;
    std::vector<platform::RoutineHandle> counts_;
    int64_t notShown_ = 0;  // paid through this manager, not yet counted up on screen
};

}  // namespace Tolvane
