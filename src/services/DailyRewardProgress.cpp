#include "services/DailyRewardProgress.h"

#include <charconv>

#include "platform/content/EnumNames.h"
#include "platform/device/Clock.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/Utilities.h"

namespace Tolvane {

using platform::Prefs;

std::string ClaimTimeText(const platform::LocalDateTime& t) {
    // Numbers are not padded, so the text is meant for ParseClaimTime and does not sort by time.
    return std::to_string(t.year) + ":" + std::to_string(t.month) + ":" + std::to_string(t.day) + ":" +
           std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

std::optional<platform::LocalDateTime> ParseClaimTime(std::string_view text) {
    int v[6]{};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        // The first five fields must end at a colon; the last takes the rest of the text. A
        // seventh field would therefore leave a colon inside the sixth, which the digit test
        // refuses.
        const size_t end = i < 5 ? text.find(':', pos) : text.size();
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view field = text.substr(pos, end - pos);
        // Digits only (no sign, no blanks), few enough that no field can overflow.
        if (field.empty() || field.size() > 4) return std::nullopt;
        for (char c : field)
            if (c < '0' || c > '9') return std::nullopt;
        // The result needs no check: one to four digits give at most 9999.
        std::from_chars(field.data(), field.data() + field.size(), v[i]);
        pos = end + 1;
    }
    // Ranges are not tested above, so a month of 99 gets as far as Make.
    return platform::LocalDateTime::Make(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void DailyRewardDay::SetValues(Tolvane::DayItem day, int coins) {
    dayItem = day;
    rewardedCoins = coins;
    const std::string name = platform::MemberName(day);
    claimedKey_ = "CLAIMED_" + name;
    timeKey_ = "TIME_" + name;
    // For "DAY_4" the bar is at 3, so the rest is "4" and the label "DAY 4". A name without a bar
    // is used whole.
    const size_t bar = name.find('_');
    dayLabel_ = "DAY " + (bar == std::string::npos ? name : name.substr(bar + 1));
    for (char& c : dayLabel_)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    coinLabel_ = std::to_string(coins);
    claimedShown_ = IsClaimed();
    // Other days get their time from the claim before them. An existing time is kept, so starting
    // again does not move it.
    if (day == Tolvane::DayItem::DAY_1 && Prefs::GetString(timeKey_).empty()) SetDayTimeValue();
}

void DailyRewardDay::SetDayTimeValue() { Prefs::SetString(timeKey_, ClaimTimeText(platform::Clock::Current().Now())); }

void DailyRewardDay::SetClaimReward() {
    Prefs::SetInt(claimedKey_, 1);
    claimedShown_ = true;
}

void DailyRewardDay::ResetValues() {
    // Only the claim is reset; the time key keeps its old text until SetDayTimeValue overwrites
    // it.
    Prefs::SetInt(claimedKey_, 0);
    claimedShown_ = false;
}

bool DailyRewardDay::IsClaimed() const { return Prefs::GetInt(claimedKey_, 0) == 1; }

void DailyRewardDay::RestartWaitIfAhead() {
    if (dayItem == Tolvane::DayItem::DAY_1) return;
    const auto claimed = ParseClaimTime(Prefs::GetString(timeKey_));
    if (claimed && platform::Clock::Current().Now().SecondsSince(*claimed) < -kWaitHours * 60 * 60) SetDayTimeValue();
}

// The stored time is when the day before was claimed, not this day. After 18 hours (24 - 18) *
// 3600 leaves 21600 seconds; after 30 hours the result is negative and becomes 0.
double DailyRewardDay::TimeRemains() const {
    if (dayItem == Tolvane::DayItem::DAY_1) return 0;
    const auto claimed = ParseClaimTime(Prefs::GetString(timeKey_));
    if (!claimed) return 0;
    const double elapsedHours = platform::Clock::Current().Now().SecondsSince(*claimed) / 3600.0;
    const double remains = (kWaitHours - elapsedHours) * 60 * 60;
    return remains > 0 ? remains : 0;
}

void DailyRewardBoard::Start(const std::vector<DailyRewardItem>& items) {
    days_.assign(items.size(), DailyRewardDay{});
    for (size_t i = 0; i < items.size(); ++i) days_[i].SetValues(items[i].GetDayItem(), items[i].GetRewardedCoins());
}

// Days are claimed in order and a whole pass clears them all, so the claimed flags are always a
// run from the first day that is not every day. A store that says otherwise (written in part,
// or by hand) is read as the claim that wrote it would have left it: every day claimed is a pass
// just ended, and a claimed day after an unclaimed one was left by a pass being cleared.
void DailyRewardBoard::HealClaims() {
    size_t run = 0;
    while (run < days_.size() && days_[run].IsClaimed()) ++run;
    const size_t from = run == days_.size() ? 0 : run;
    bool damaged = false;
    for (size_t i = from; i < days_.size(); ++i) damaged = damaged || days_[i].IsClaimed();
    if (!damaged) return;
    platform::SettingsStore::Scope heal;
    for (size_t i = from; i < days_.size(); ++i)
        if (days_[i].IsClaimed()) days_[i].ResetValues();
}

void DailyRewardBoard::OnShow() {
    HealClaims();
    for (size_t i = 0; i < days_.size(); ++i)
        if (!days_[i].IsClaimed()) {
            currentIndex = static_cast<int>(i);
            break;
        }
    freeCoinsShown_ = isRewardedVideoAdReady && isRewardedVideoAdReady();
}

void DailyRewardBoard::Update() {
    if (!ValidIndex()) return;
    DailyRewardDay& day = days_[static_cast<size_t>(currentIndex)];
    day.RestartWaitIfAhead();
    const double s = day.TimeRemains();
    nextRewardCoinText_ = std::to_string(day.rewardedCoins);
    if (s > 0) {
        isRewardAvailable_ = false;
        claimInteractable_ = false;
        claimText_ = Utilities::SecondsToTimeFormat(s);
    } else {
        isRewardAvailable_ = true;
        claimInteractable_ = true;
        claimText_ = kClaimText;
    }
}

bool DailyRewardBoard::Claim() {
    if (!ValidIndex()) return false;
    DailyRewardDay& day = days_[static_cast<size_t>(currentIndex)];
    day.RestartWaitIfAhead();
    // A second press in the frame of a claim meets the next day's fresh wait, not a second payment.
    if (day.IsClaimed() || day.TimeRemains() > 0) return false;
    // The coins, the day, the end of a pass and the next day's time are stored together.
    platform::SettingsStore::Scope claim;
    if (RewardCoinManager* counter = ServicesManager::RewardCoins())
        counter->RewardTotalCoins(day.rewardedCoins, kPayDelay);
    day.SetClaimReward();
    if (currentIndex == static_cast<int>(days_.size()) - 1) {
        for (DailyRewardDay& d : days_) d.ResetValues();
        currentIndex = 0;
    } else {
        ++currentIndex;
    }
    DailyRewardDay& next = days_[static_cast<size_t>(currentIndex)];
    next.SetDayTimeValue();
    nextRewardCoinText_ = std::to_string(next.rewardedCoins);
    return true;
}

void DailyRewardBoard::FreeCoins() {
    // The button stays hidden until the next OnShow asks whether a video is ready.
    freeCoinsShown_ = false;
    if (showRewardedVideoAd) showRewardedVideoAd();
}

}  // namespace Tolvane
