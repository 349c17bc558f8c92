#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

class DailyRewardViewController;
class EnvironmentViewController;

// The home view: top bar with coins and level, the title, play, the bottom row (settings, skins,
// daily reward), the warning marker and the settings panel. Every change on it is staged: the
// title and play shrink, the bottom row drops away one button after another, then the next
// panel comes in.
class HomeViewController : public platform::Component {
public:
    static constexpr float kTopBarHiddenY = 400;
    static constexpr float kBottomHiddenY = -300;
    static constexpr float kSettingsClosedX = -700;
    static constexpr float kWarningDelay = 0.5f;

    platform::Ref<platform::RectTransform> topBarViewTrans;
    platform::Ref<platform::RectTransform> settingBtnsViewTrans;
    platform::Ref<platform::RectTransform> gameNameTrans;
    platform::Ref<platform::RectTransform> playBtnTrans;
    platform::Ref<platform::RectTransform> settingBtnTrans;
    platform::Ref<platform::RectTransform> skinBtnTrans;
    platform::Ref<platform::RectTransform> rewardBtnTrans;
    platform::Ref<platform::GameObject> soundOnBtn;
    platform::Ref<platform::GameObject> soundOffBtn;
    platform::Ref<platform::GameObject> musicOnBtn;
    platform::Ref<platform::GameObject> musicOffBtn;
    platform::Ref<platform::GameObject> warning;
    platform::Ref<platform::Text> totalCoinsTxt;
    platform::Ref<platform::Text> currentLevelTxt;
    platform::Ref<::DailyRewardViewController> dailyRewardViewControl;
    platform::Ref<::EnvironmentViewController> environmentViewControl;

    void OnShow();
    void Update() override;
    void OnDisable() override;

    void OnDailyRewardViewClose();
    void OnEnvironmentViewClose();
    void CheckAndEnableWarning();

    void PlayBtn();
    void SkinBtn();
    void RewardBtn();
    void SettingBtn();
    void ToggleSound();
    void ToggleMusic();
    void ShareSheetBtn();
    void FacebookShareBtn();
    void TwitterShareBtn();
    void RateAppBtn();
    void CloseSettingViewBtn();

    platform::Routine CRShowingBottomButtons();
    platform::Routine CRHandlePlayBtn();
    platform::Routine CRHandleDailyrewardBtn();
    platform::Routine CRHandleSettingBtn();

    static void Reflect(platform::TypeBuilder<HomeViewController>& t);

private:
    // The opening the three handler routines share: title and play shrink, the bottom row drops.
    platform::Routine CRClearScreen(float lastWait);
    void SetToggleFaces();
    void BackToHome();
};
