#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/DailyRewardManager.h"
#include "services/DailyRewardProgress.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

// One day's cell of the daily reward panel: its label, its coins and the claimed overlay, shown
// from the panel's board.
class DailyRewardItemController : public platform::Component {
public:
    platform::Ref<platform::Text> rewardDayTxt;
    platform::Ref<platform::Text> rewardedCoinTxt;
    platform::Ref<platform::GameObject> claimedPanel;
    Tolvane::DayItem dayItem = Tolvane::DayItem::DAY_1;
    int rewardedCoins = 0;

    void Show(const Tolvane::DailyRewardDay& day);
    static void Reflect(platform::TypeBuilder<DailyRewardItemController>& t);
};

// The daily reward panel on the home view: a cell per configured day, the current day's coins
// and countdown, claim, and free coins for a rewarded video.
class DailyRewardViewController : public platform::Component {
public:
    static constexpr float kClosedX = 700;

    platform::Ref<platform::RectTransform> dailyRewardPanelTrans;
    platform::Ref<platform::GameObject> blackPanel;
    platform::Ref<platform::Text> nextRewardCoinTxt;
    platform::Ref<platform::Button> claimBtn;
    platform::Ref<platform::Text> claimTxt;
    platform::Ref<platform::GameObject> freeCoinsBtn;
    std::vector<platform::Ref<DailyRewardItemController>> dailyRewardItemControls;

    bool IsRewardAvailable() const { return board_.IsRewardAvailable(); }
    int CurrentIndex() const { return board_.currentIndex; }
    const Tolvane::DailyRewardBoard& Board() const { return board_; }

    void OnShow();
    void ClaimBtn();
    void FreeCoinsBtn();
    void CloseBtn();

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Reflect(platform::TypeBuilder<DailyRewardViewController>& t);

private:
    void ShowBoard();
    void SetUp();
    Tolvane::DailyRewardBoard board_;
    bool setUp_ = false;
};
