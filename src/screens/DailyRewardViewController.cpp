/*
 * Draws the daily reward panel from the state held in board_, which decides what can be claimed,
 * while the view only copies its answers into cells, texts and buttons. The board is started once,
 * from whichever of Start and OnShow runs first, with the days the DailyRewardManager configures.
 * After that Update advances and redraws it every frame, and the button methods pass the press to
 * the board and redraw at once. Closing parks the panel at kClosedX, from where the next OnShow
 * slides it in.
 */
#include "screens/DailyRewardViewController.h"

#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/HomeViewController.h"
#include "screens/ViewManager.h"
#include "services/AdManager.h"
#include "services/DailyRewardManager.h"
#include "services/ServicesManager.h"

using platform::Vector2;

// Runs again for each cell on every redraw, so it must stay repeatable: the claimed panel is
// switched both on and off here. A text or panel that is not set is skipped.
void DailyRewardItemController::Show(const Tolvane::DailyRewardDay& day) {
    dayItem = day.dayItem;
    rewardedCoins = day.rewardedCoins;
    if (platform::Text* t = rewardDayTxt.get()) t->SetText(day.DayLabel());
    if (platform::Text* t = rewardedCoinTxt.get()) t->SetText(day.CoinLabel());
    if (platform::GameObject* g = claimedPanel.get()) g->SetActive(day.ClaimedPanelShown());
}

// dayItem and rewardedCoins can be authored, but Show overwrites both with the values of the day
// it is given.
void DailyRewardItemController::Reflect(platform::TypeBuilder<DailyRewardItemController>& t) {
    t.Field("rewardDayTxt", &DailyRewardItemController::rewardDayTxt)
        .Field("rewardedCoinTxt", &DailyRewardItemController::rewardedCoinTxt)
        .Field("claimedPanel", &DailyRewardItemController::claimedPanel)
        .Field("dayItem", &DailyRewardItemController::dayItem)
        .Field("rewardedCoins", &DailyRewardItemController::rewardedCoins);
}

// The board asks the ad policy of the moment: the services object outlives this panel.
void DailyRewardViewController::Awake() {
    // The manager is looked up at each call rather than captured, and without one the answer is
    // simply that no ad is ready.
    board_.isRewardedVideoAdReady = [] {
        Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads();
        return ads && ads->IsRewardedVideoAdReady();
    };
    board_.showRewardedVideoAd = [] {
        if (Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads()) ads->ShowRewardedVideoAd();
    };
}

// The cells are filled once, the first time the panel is up (its OnShow may come first).
void DailyRewardViewController::SetUp() {
    // Start and OnShow both come through here; without the guard the second would start the board
    // again.
    if (setUp_) return;
    setUp_ = true;
    const Tolvane::DailyRewardManager* days = Tolvane::ServicesManager::DailyRewards();
    // Without a manager the board starts on an empty list.
    board_.Start(days ? days->DailyRewardItems() : std::vector<Tolvane::DailyRewardItem>{});
}

void DailyRewardViewController::Start() {
    SetUp();
    ShowBoard();
}

void DailyRewardViewController::OnShow() {
    SetUp();
    if (platform::GameObject* g = blackPanel.get()) g->SetActive(true);
    // Only x moves, to 0; the panel keeps its authored y.
    if (platform::RectTransform* panel = dailyRewardPanelTrans.get())
        if (ViewManager* views = ViewManager::Instance.get())
            views->MoveRect(panel, panel->anchoredPosition, Vector2{0, panel->anchoredPosition.y}, 0.5f);
    // The board is brought up to date before it is drawn, so the panel does not wait for the next
    // Update to show the current state.
    board_.OnShow();
    board_.Update();
    ShowBoard();
}

void DailyRewardViewController::Update() {
    board_.Update();
    ShowBoard();
}

void DailyRewardViewController::ShowBoard() {
    // The loop stops at the shorter list: with 7 cells and 5 days, cells 5 and 6 are left
    // untouched.
    const std::vector<Tolvane::DailyRewardDay>& days = board_.Days();
    for (size_t i = 0; i < dailyRewardItemControls.size() && i < days.size(); ++i)
        if (DailyRewardItemController* cell = dailyRewardItemControls[i].get()) cell->Show(days[i]);
    // A negative index means no current day to describe, so the claim widgets keep what they last
    // showed; the cells above are already refreshed.
    if (board_.currentIndex < 0) return;
    if (platform::Text* t = nextRewardCoinTxt.get()) t->SetText(board_.NextRewardCoinText());
    if (platform::Text* t = claimTxt.get()) t->SetText(board_.ClaimText());
    if (platform::Button* b = claimBtn.get()) b->interactable = board_.ClaimInteractable();
    if (platform::GameObject* g = freeCoinsBtn.get()) g->SetActive(board_.FreeCoinsShown());
}

// Redrawing straight after the claim lets the button and the cells follow it without waiting for
// the next Update.
void DailyRewardViewController::ClaimBtn() {
    ViewManager::Click();
    board_.Claim();
    ShowBoard();
}

void DailyRewardViewController::FreeCoinsBtn() {
    ViewManager::Click();
    board_.FreeCoins();
    ShowBoard();
}

void DailyRewardViewController::CloseBtn() {
    ViewManager* views = ViewManager::Instance.get();
    if (views) views->PlayClickButtonSound();
    // Set directly, without a slide, because the object is switched off a few lines below.
    if (platform::RectTransform* panel = dailyRewardPanelTrans.get())
        panel->anchoredPosition = Vector2{kClosedX, panel->anchoredPosition.y};
    // The home view is told while this object is still active; deactivating it comes last. Without
    // a ViewManager there is no home view to tell, but the panel still closes.
    if (HomeViewController* home = views ? views->HomeViewController() : nullptr) home->OnDailyRewardViewClose();
    if (platform::GameObject* g = blackPanel.get()) g->SetActive(false);
    gameObject().SetActive(false);
}

void DailyRewardViewController::Reflect(platform::TypeBuilder<DailyRewardViewController>& t) {
    t.Field("dailyRewardPanelTrans", &DailyRewardViewController::dailyRewardPanelTrans)
        .Field("blackPanel", &DailyRewardViewController::blackPanel)
        .Field("nextRewardCoinTxt", &DailyRewardViewController::nextRewardCoinTxt)
        .Field("claimBtn", &DailyRewardViewController::claimBtn)
        .Field("claimTxt", &DailyRewardViewController::claimTxt)
        .Field("freeCoinsBtn", &DailyRewardViewController::freeCoinsBtn)
        .Field("dailyRewardItemControls", &DailyRewardViewController::dailyRewardItemControls);
    // One cell per configured day: a cell without its day would show the template's texts, a
    // day without its cell could not be seen or claimed.
    t.Check([](const DailyRewardViewController& self, const platform::ContentCheck& c) {
        // The day count comes from the content template, not from the running services. If the
        // template or its manager is absent, the comparison is skipped rather than failed.
        const platform::GameObject* services = platform::Content::Template("Services");
        const Tolvane::DailyRewardManager* days =
            services ? services->GetComponent<Tolvane::DailyRewardManager>() : nullptr;
        if (days && days->DailyRewardItems().size() != self.dailyRewardItemControls.size())
            c.Fail("dailyRewardItemControls", "holds " + std::to_string(self.dailyRewardItemControls.size()) +
                                                  " day cells, and the DailyRewardManager of the template "
                                                  "\"Services\" configures " +
                                                  std::to_string(days->DailyRewardItems().size()) + " days");
    });
}

TOLVANE_REGISTER_COMPONENT(DailyRewardItemController);
TOLVANE_REGISTER_COMPONENT(DailyRewardViewController);
// Nothing in this class calls the three button methods; they are registered as UI handlers by
// name.
TOLVANE_REGISTER_UI_HANDLER(DailyRewardViewController, ClaimBtn);
TOLVANE_REGISTER_UI_HANDLER(DailyRewardViewController, FreeCoinsBtn);
TOLVANE_REGISTER_UI_HANDLER(DailyRewardViewController, CloseBtn);
