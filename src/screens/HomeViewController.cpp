/*
 * Runs the home view: its entrance, its buttons and the way to the panels opened from it. Opening
 * the picker, the daily rewards or the settings first plays CRClearScreen, which moves the title
 * and buttons away, and then brings in the panel. Closing one plays the entrance again through
 * BackToHome or CloseSettingViewBtn. Sound and music state stay with the sound manager and coins
 * with the wallet; this view reads them back to draw itself. The warning mark is worked out after
 * a delay each time the view returns.
 */
#include "screens/HomeViewController.h"

#include <string>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/device/UrlOpener.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/DailyRewardViewController.h"
#include "screens/EnvironmentViewController.h"
#include "screens/ViewManager.h"
#include "services/AdManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

using platform::Vector2;

namespace {

ViewManager* Views() { return ViewManager::Instance.get(); }

// Slides to y (x kept) from where the rectangle is.
void SlideY(platform::RectTransform* rect, float y, float time) {
    // The start is read at the call, so a rectangle that is already part of the way there moves on
    // from that point instead of jumping.
    ViewManager* views = Views();
    if (!views || !rect) return;
    views->MoveRect(rect, rect->anchoredPosition, Vector2{rect->anchoredPosition.x, y}, time);
}

void Scale(platform::RectTransform* rect, Vector2 from, Vector2 to, float time) {
    if (ViewManager* views = Views()) views->ScaleRect(rect, from, to, time);
}

void SetActive(const platform::Ref<platform::GameObject>& go, bool active) {
    if (platform::GameObject* g = go.get()) g->SetActive(active);
}

}  // namespace

void HomeViewController::OnShow() {
    if (platform::RectTransform* bar = topBarViewTrans.get()) SlideY(bar, 0, 0.5f);
    Scale(gameNameTrans.get(), Vector2{0, 0}, Vector2{1, 1}, 1.0f);
    StartCoroutine(CRShowingBottomButtons());
    // The picker is switched off at each showing, so home starts with its own buttons and the
    // picker opens only through PlayBtn.
    if (EnvironmentViewController* picker = environmentViewControl.get()) picker->gameObject().SetActive(false);
    if (platform::Text* level = currentLevelTxt.get())
        level->SetText("LEVEL: " + std::to_string(IngameManager::SavedLevel()));
    SetToggleFaces();
    // The check runs after a delay and not at once, so it sees the ad and reward state of that
    // later moment.
    Invoke<&HomeViewController::CheckAndEnableWarning>(kWarningDelay);
}

void HomeViewController::Update() {
    platform::Text* coins = totalCoinsTxt.get();
    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    // Read every frame because the displayed total can change while the view is open, for example
    // while coins are being counted in.
    if (coins && wallet) coins->SetText(static_cast<long long>(wallet->DisplayedTotalCoins()));
}

// Back to the hidden places at once, so the next showing animates in again. The title and the
// settings panel stay as they are.
void HomeViewController::OnDisable() {
    if (platform::RectTransform* r = topBarViewTrans.get())
        r->anchoredPosition = Vector2{r->anchoredPosition.x, kTopBarHiddenY};
    // The play button is hidden by scale and the others by position, matching the way each one
    // enters in CRShowingBottomButtons.
    if (platform::RectTransform* r = playBtnTrans.get()) r->localScale(platform::Vector3(0, 0, 0));
    for (platform::RectTransform* r : {settingBtnTrans.get(), skinBtnTrans.get(), rewardBtnTrans.get()})
        if (r) r->anchoredPosition = Vector2{r->anchoredPosition.x, kBottomHiddenY};
}

// Each pair is driven by one flag and its negation, so exactly one face of sound and one of music
// shows. Without a sound manager the faces stay as they are.
void HomeViewController::SetToggleFaces() {
    const Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound();
    if (!sound) return;
    SetActive(soundOnBtn, !sound->IsSoundOff());
    SetActive(soundOffBtn, sound->IsSoundOff());
    SetActive(musicOffBtn, sound->IsMusicOff());
    SetActive(musicOnBtn, !sound->IsMusicOff());
}

// One reason is enough: a rewarded video that is ready, or a daily reward that can be claimed. The
// daily panel is asked only while it is active in the hierarchy. With neither reason the mark is
// switched off, so this also clears an old one.
void HomeViewController::CheckAndEnableWarning() {
    Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads();
    bool show = ads && ads->IsRewardedVideoAdReady();
    const DailyRewardViewController* daily = dailyRewardViewControl.get();
    if (!show && daily && daily->gameObject().activeInHierarchy() && daily->IsRewardAvailable()) show = true;
    SetActive(warning, show);
}

platform::Routine HomeViewController::CRShowingBottomButtons() {
    Scale(playBtnTrans.get(), Vector2{0, 0}, Vector2{1, 1}, 0.5f);
    co_await platform::WaitSeconds{0.1f};
    SlideY(settingBtnTrans.get(), 0, 0.5f);
    co_await platform::WaitSeconds{0.1f};
    SlideY(skinBtnTrans.get(), 0, 0.5f);
    co_await platform::WaitSeconds{0.1f};
    SlideY(rewardBtnTrans.get(), 0, 0.5f);
}

// The entrance in reverse, with title and play button shrinking together. The last slide starts at
// about 0.3 s and takes 0.5 s, so a lastWait of 0.5 returns as it ends, while 0.3 returns about
// 0.2 s earlier and lets the next view overlap it. The top bar is not moved.
platform::Routine HomeViewController::CRClearScreen(float lastWait) {
    Scale(gameNameTrans.get(), Vector2{1, 1}, Vector2{0, 0}, 0.5f);
    Scale(playBtnTrans.get(), Vector2{1, 1}, Vector2{0, 0}, 0.5f);
    co_await platform::WaitSeconds{0.1f};
    SlideY(settingBtnTrans.get(), kBottomHiddenY, 0.5f);
    co_await platform::WaitSeconds{0.1f};
    SlideY(skinBtnTrans.get(), kBottomHiddenY, 0.5f);
    co_await platform::WaitSeconds{0.1f};
    SlideY(rewardBtnTrans.get(), kBottomHiddenY, 0.5f);
    co_await platform::WaitSeconds{lastWait};
}

platform::Routine HomeViewController::CRHandlePlayBtn() {
    ViewManager::Click();
    // Waits for the whole clearing routine, so the picker does not open over buttons that have
    // hardly begun to leave.
    co_await StartCoroutine(CRClearScreen(0.3f));
    if (EnvironmentViewController* picker = environmentViewControl.get()) ViewManager::Show(picker);
}

platform::Routine HomeViewController::CRHandleDailyrewardBtn() {
    ViewManager::Click();
    DailyRewardViewController* daily = dailyRewardViewControl.get();
    // The panel's object is made active before the clearing and shown only after it, so it is
    // already running when Show is called.
    if (daily) daily->gameObject().SetActive(true);
    co_await StartCoroutine(CRClearScreen(0.5f));
    // The reference is resolved again, because the panel may have gone during the wait and the
    // earlier pointer would be stale.
    if ((daily = dailyRewardViewControl.get())) ViewManager::Show(daily);
    // Opening the panel answers the warning; the check after closing decides whether it comes
    // back.
    SetActive(warning, false);
}

platform::Routine HomeViewController::CRHandleSettingBtn() {
    ViewManager::Click();
    // Activated while still off to the side, so that it is there to be moved once the screen is
    // clear.
    if (platform::RectTransform* panel = settingBtnsViewTrans.get()) panel->gameObject().SetActive(true);
    co_await StartCoroutine(CRClearScreen(0.5f));
    if (platform::RectTransform* panel = settingBtnsViewTrans.get()) {
        ViewManager* views = Views();
        // Slides along x to 0 from wherever the panel stands and keeps its y; CloseSettingViewBtn
        // puts it back at the closed x.
        if (views) views->MoveRect(panel, panel->anchoredPosition, Vector2{0, panel->anchoredPosition.y}, 0.5f);
    }
}

// The handler only starts the routine, which makes the click itself; a click here as well would
// sound twice.
void HomeViewController::PlayBtn() { StartCoroutine(CRHandlePlayBtn()); }

void HomeViewController::SkinBtn() {
    ViewManager::Click();
    if (ViewManager* views = Views()) views->LoadScene(ViewManager::kSkin, 0.3f);
}

void HomeViewController::RewardBtn() { StartCoroutine(CRHandleDailyrewardBtn()); }

void HomeViewController::SettingBtn() { StartCoroutine(CRHandleSettingBtn()); }

void HomeViewController::ToggleSound() {
    ViewManager::Click();
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->ToggleSound();
    // The faces are read back from the manager after the toggle and not flipped here, so they
    // cannot drift from its real state.
    SetToggleFaces();
}

void HomeViewController::ToggleMusic() {
    ViewManager::Click();
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->ToggleMusic();
    SetToggleFaces();
}

void HomeViewController::ShareSheetBtn() {
    ViewManager::Click();
    if (Tolvane::ShareManager* share = Tolvane::ServicesManager::Share()) share->ShareSheet();
}

void HomeViewController::FacebookShareBtn() {
    ViewManager::Click();
    if (Tolvane::ShareManager* share = Tolvane::ServicesManager::Share()) share->FacebookShare();
}

void HomeViewController::TwitterShareBtn() {
    ViewManager::Click();
    if (Tolvane::ShareManager* share = Tolvane::ServicesManager::Share()) share->TwitterShare();
}

void HomeViewController::RateAppBtn() {
    ViewManager::Click();
    // Rating opens the app's own address, taken from the share manager; without that manager the
    // press only clicks.
    if (Tolvane::ShareManager* share = Tolvane::ServicesManager::Share()) platform::UrlOpener::Open(share->AppUrl());
}

// The common way back from the daily rewards and the picker. It makes no click of its own, since
// the picker's CloseBtn has already played one.
void HomeViewController::BackToHome() {
    Scale(gameNameTrans.get(), Vector2{0, 0}, Vector2{1, 1}, 0.5f);
    StartCoroutine(CRShowingBottomButtons());
    Invoke<&HomeViewController::CheckAndEnableWarning>(kWarningDelay);
}

// The panel stays active off to the left, so the next opening slides it in from there.
void HomeViewController::CloseSettingViewBtn() {
    ViewManager::Click();
    Scale(gameNameTrans.get(), Vector2{0, 0}, Vector2{1, 1}, 0.5f);
    // The panel jumps to its closed place without a slide, while the title and buttons come back
    // in.
    if (platform::RectTransform* panel = settingBtnsViewTrans.get())
        panel->anchoredPosition = Vector2{kSettingsClosedX, panel->anchoredPosition.y};
    StartCoroutine(CRShowingBottomButtons());
    Invoke<&HomeViewController::CheckAndEnableWarning>(kWarningDelay);
}

void HomeViewController::OnDailyRewardViewClose() { BackToHome(); }

void HomeViewController::OnEnvironmentViewClose() { BackToHome(); }

void HomeViewController::Reflect(platform::TypeBuilder<HomeViewController>& t) {
    t.Field("topBarViewTrans", &HomeViewController::topBarViewTrans)
        .Field("settingBtnsViewTrans", &HomeViewController::settingBtnsViewTrans)
        .Field("gameNameTrans", &HomeViewController::gameNameTrans)
        .Field("playBtnTrans", &HomeViewController::playBtnTrans)
        .Field("settingBtnTrans", &HomeViewController::settingBtnTrans)
        .Field("skinBtnTrans", &HomeViewController::skinBtnTrans)
        .Field("rewardBtnTrans", &HomeViewController::rewardBtnTrans)
        .Field("soundOnBtn", &HomeViewController::soundOnBtn)
        .Field("soundOffBtn", &HomeViewController::soundOffBtn)
        .Field("musicOnBtn", &HomeViewController::musicOnBtn)
        .Field("musicOffBtn", &HomeViewController::musicOffBtn)
        .Field("warning", &HomeViewController::warning)
        .Field("totalCoinsTxt", &HomeViewController::totalCoinsTxt)
        .Field("currentLevelTxt", &HomeViewController::currentLevelTxt)
        .Field("dailyRewardViewControl", &HomeViewController::dailyRewardViewControl)
        .Field("environmentViewControl", &HomeViewController::environmentViewControl);
    // Adds a content check that ViewManager supplies, next to the fields registered above.
    t.Check(&ViewManager::CheckUnderViewManager);
}

TOLVANE_REGISTER_COMPONENT(HomeViewController);
// Lists the methods that buttons press. OnDailyRewardViewClose and OnEnvironmentViewClose are not
// among them; the picker, for one, calls its method directly from code.
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, PlayBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, SkinBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, RewardBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, SettingBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, ToggleSound);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, ToggleMusic);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, ShareSheetBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, FacebookShareBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, TwitterShareBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, RateAppBtn);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, CloseSettingViewBtn);
