#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace Tolvane {

// The days of the daily reward's sequence. A day's name is part of its two store keys.
enum class DayItem : int32_t { DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, DAY_8, DAY_9 };
inline constexpr const char* kDayItemNames[] = {"DAY_1", "DAY_2", "DAY_3", "DAY_4", "DAY_5",
                                                "DAY_6", "DAY_7", "DAY_8", "DAY_9"};
constexpr std::span<const char* const> MemberNames(DayItem) { return kDayItemNames; }

// One configured day and the coins it pays.
struct DailyRewardItem {
    Tolvane::DayItem DayItem = Tolvane::DayItem::DAY_1;
    int RewardedCoins = 0;

    Tolvane::DayItem GetDayItem() const { return DayItem; }
    int GetRewardedCoins() const { return RewardedCoins; }
    static void Reflect(platform::TypeBuilder<DailyRewardItem>& t);
};

// The sequence of days on the services object, in order from DAY_1.
class DailyRewardManager : public platform::Component {
public:
    std::vector<DailyRewardItem> dailyRewardItems;

    const std::vector<DailyRewardItem>& DailyRewardItems() const { return dailyRewardItems; }
    static void Reflect(platform::TypeBuilder<DailyRewardManager>& t);
};

}  // namespace Tolvane
