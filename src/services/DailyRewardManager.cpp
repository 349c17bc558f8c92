/*
 * Exposes the daily reward list to the content system and checks it as a whole. Each item checks
 * its own coins, while the manager checks the length and the order of the days, so code that reads
 * the list can treat a position as a day.
 */
#include "services/DailyRewardManager.h"

#include <iterator>
#include <string>

#include "platform/content/Reflect.h"

namespace Tolvane {

void DailyRewardItem::Reflect(platform::TypeBuilder<DailyRewardItem>& t) {
    t.Field("DayItem", &DailyRewardItem::DayItem).Field("RewardedCoins", &DailyRewardItem::RewardedCoins).Required();
    t.Check([](const DailyRewardItem& self, const platform::ContentCheck& c) {
        // Zero passes, so a day may pay nothing.
        if (self.RewardedCoins < 0) c.Fail("RewardedCoins", "a reward cannot take coins");
    });
}

void DailyRewardManager::Reflect(platform::TypeBuilder<DailyRewardManager>& t) {
    t.Field("dailyRewardItems", &DailyRewardManager::dailyRewardItems);
    // For example, the list DAY_1, DAY_3 fails at index 1, because DAY_3 has the value 2, and the
    // message asks for DAY_2.
    t.Check([](const DailyRewardManager& self, const platform::ContentCheck& c) {
        const auto& items = self.dailyRewardItems;
        if (items.empty() || items.size() > std::size(kDayItemNames))
            c.Fail("dailyRewardItems", "expected from 1 to 9 days");
        // Days are claimed strictly in order, and the panel has one cell per day in this order.
        for (size_t i = 0; i < items.size(); ++i)
            if (static_cast<size_t>(items[i].DayItem) != i)
                c.Fail("dailyRewardItems" + platform::detail::IndexField(i) + ".DayItem",
                       std::string("expected ") + kDayItemNames[i] + ": the days run in order from DAY_1");
    });
}

TOLVANE_REGISTER_COMPONENT(DailyRewardManager);

}  // namespace Tolvane
