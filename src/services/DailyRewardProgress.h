#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/LocalDateTime.h"
#include "services/DailyRewardManager.h"

namespace Tolvane {

// The claim time of a day as its TIME_ key holds it: year:month:day:hour:minute:second of the
// local clock, plain decimals ("2024:3:7:9:5:30").
std::string ClaimTimeText(const platform::LocalDateTime& t);
// Exactly six fields, each a number in its range, on a date the calendar has; nothing otherwise.
std::optional<platform::LocalDateTime> ParseClaimTime(std::string_view text);

// One day of the daily reward without its cell's controls: its keys, its claim and its wait.
// The cell's screen component shows DayLabel, CoinLabel and the claimed overlay from here.
class DailyRewardDay {
public:
    static constexpr double kWaitHours = 24;

    // Fills the day; DAY_1 gets the time of now when its time key is missing or empty.
    void SetValues(Tolvane::DayItem day, int coins);
    // Stores the local time of now under the time key.
    void SetDayTimeValue();
    void SetClaimReward();
    void ResetValues();
    // Seconds until the day can be claimed, 0 when it can. DAY_1 always can; so can a day whose
    // stored time is missing or unreadable (it is left as it is until the claim before it).
    double TimeRemains() const;
    // A stored time more than a wait ahead of the clock means the clock was set back: the wait
    // starts again from now (the time key is rewritten).
    void RestartWaitIfAhead();

    bool IsClaimed() const;
    const std::string& IS_CLAIMED_PPK() const { return claimedKey_; }
    const std::string& SAVED_DAY_TIME_PPK() const { return timeKey_; }
    Tolvane::DayItem dayItem = Tolvane::DayItem::DAY_1;
    int rewardedCoins = 0;

    const std::string& DayLabel() const { return dayLabel_; }  // "DAY 4"
    const std::string& CoinLabel() const { return coinLabel_; }
    bool ClaimedPanelShown() const { return claimedShown_; }

private:
    std::string claimedKey_, timeKey_, dayLabel_, coinLabel_;
    bool claimedShown_ = false;
};

// The daily reward panel without its controls. The panel's screen component calls Start once,
// OnShow when it is shown, Update every frame while it is open, Claim from its claim button
// (after the click sound) and FreeCoins from its free-coins button, and shows the texts and
// flags kept here.
class DailyRewardBoard {
public:
    // The ad policy answers these two; unset, no video is ever ready.
    std::function<bool()> isRewardedVideoAdReady;
    std::function<void()> showRewardedVideoAd;

    // One day per configured item, in order.
    void Start(const std::vector<DailyRewardItem>& items);
    // Heals claimed flags the rules never leave (see HealClaims), then finds the current day.
    void OnShow();
    void Update();
    // Pays the current day through the animated balance and moves on, all stored in one
    // transaction; does nothing (false) while there is no current day or it cannot be claimed yet.
    bool Claim();
    void FreeCoins();

    // The last value computed while the panel was open; false until then.
    bool IsRewardAvailable() const { return isRewardAvailable_; }
    int currentIndex = -1;
    const std::vector<DailyRewardDay>& Days() const { return days_; }
    const std::string& ClaimText() const { return claimText_; }
    bool ClaimInteractable() const { return claimInteractable_; }
    const std::string& NextRewardCoinText() const { return nextRewardCoinText_; }
    bool FreeCoinsShown() const { return freeCoinsShown_; }

    static constexpr const char* kClaimText = "CLAIM";
    static constexpr float kPayDelay = 0.2f;

private:
    void HealClaims();
    bool ValidIndex() const { return currentIndex >= 0 && currentIndex < static_cast<int>(days_.size()); }
    std::vector<DailyRewardDay> days_;
    bool isRewardAvailable_ = false;
    bool claimInteractable_ = false;
    bool freeCoinsShown_ = false;
    std::string claimText_, nextRewardCoinText_;
};

}  // namespace Tolvane
