/*
 * Runs the screen shown when a level ends. OnShow reads the level state and the wallet once to
 * fill in the result, the level number and the coin bar, and starts the entrance animations;
 * Update then copies the coin counters into their labels. Doubling and claiming the run's coins
 * meet in IsDoublingPending, which holds the claim back while the amount may still change.
 * OnDisable puts the animated pieces back at their hidden poses, and the next OnShow starts from
 * there.
 */
#include "screens/EndGameViewController.h"

#include <limits>
#include <string>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/ViewManager.h"
#include "services/AdManager.h"
#include "services/CoinManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"

using platform::Vector2;

namespace {
// Given to both counter calls of a claim, so the total and the run's coins start changing
// together.
constexpr float kClaimDelay = 0.3f;
// The y where OnDisable parks the top bar; SlideToZero brings it from here down to 0.
constexpr float kTopBarHiddenY = 150.f;
constexpr float kBottomHiddenY = -300.f;

ViewManager* Views() { return ViewManager::Instance.get(); }

Tolvane::RewardCoinManager* Counters() { return Tolvane::ServicesManager::RewardCoins(); }

// The start is wherever the rectangle is now, so the visible travel depends on OnDisable having
// parked it. Only y changes: a button parked at (120, -300) ends at (120, 0).
void SlideToZero(ViewManager& views, platform::RectTransform* rect, float time) {
    if (!rect) return;
    const Vector2 from = rect->anchoredPosition;
    views.MoveRect(rect, from, {from.x, 0}, time);
}
}  // namespace

void EndGameViewController::OnShow() {
    IngameManager* level = IngameManager::Instance.get();
    // With no level object this is false: the result then reads as failed, and the level number
    // below is left alone.
    const bool completed = level && level->IngameState() == Tolvane::IngameState::Ingame_CompletedLevel;
    if (ViewManager* views = Views()) {
        SlideToZero(*views, topBarViewTrans.get(), 0.75f);
        if (platform::Text* result = levelResultTxt.get())
            views->ScaleRect(result->rectTransform(), {0, 0}, {1, 1}, 1.0f);
        // Only the height grows, from 0 to 1 at full width, which matches the (1, 0) scale that
        // OnDisable leaves.
        views->ScaleRect(midBarViewTrans.get(), {1, 0}, {1, 1}, 1.0f);
    }
    StartCoroutine(CRShowingBottomButtons());

    if (platform::Text* next = nextLevelTxt.get(); next && level) {
        const int current = level->CurrentLevel();
        // A completed level 7 shows 8, a failed one shows 7 again. Adding 1LL makes the sum a long
        // long, so it cannot overflow an int.
        next->SetText(static_cast<long long>(completed ? current + 1LL : current));
    }

    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    const int collected = wallet ? wallet->CollectedCoins() : 0;
    if (platform::RectTransform* mid = midBarViewTrans.get()) {
        // A run without coins has nothing to double or claim: the bar is switched off and the two
        // buttons are left as they were.
        mid->gameObject().SetActive(collected > 0);
        if (collected > 0) {
            Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads();
            // Whether a video is ready is asked once, at showing; Update does not bring the button
            // back later.
            if (platform::GameObject* doubleBtn = doubleCoinsBtn.get())
                doubleBtn->SetActive(ads && ads->IsRewardedVideoAdReady());
            if (platform::GameObject* claim = claimCoinsBtn.get()) claim->SetActive(true);
        }
    }

    if (platform::Text* result = levelResultTxt.get()) {
        result->SetText(completed ? kCompletedText : kFailedText);
        result->color = completed ? platform::Color(0, 1, 0, 1) : platform::Color(1, 0, 0, 1);
    }
    // Fills the counters and sets the claim button now, so the first frame does not show values
    // from an earlier run.
    Update();
}

// The starts are staggered by 0.01 s while each animation takes 0.1 s, so they overlap: play at 0,
// share at about 0.01, skin at 0.02 and home at 0.03.
platform::Routine EndGameViewController::CRShowingBottomButtons() {
    ViewManager* views = Views();
    if (!views) co_return;
    views->ScaleRect(playBtnTrans.get(), {0, 0}, {1, 1}, 0.1f);
    co_await platform::WaitSeconds{0.01f};
    SlideToZero(*views, shareBtnTrans.get(), 0.1f);
    co_await platform::WaitSeconds{0.01f};
    SlideToZero(*views, skinBtnTrans.get(), 0.1f);
    co_await platform::WaitSeconds{0.01f};
    SlideToZero(*views, homeBtnTrans.get(), 0.1f);
}

// The ad service answers for the first two stages, a video not answered yet and an answer not
// handled yet; the counters answer for the third, the count itself. A missing service counts as
// not pending, so the claim still works without ads.
bool EndGameViewController::IsDoublingPending() {
    Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads();
    if (ads && (ads->IsRewardedVideoPending() || ads->isCalledback.load())) return true;
    Tolvane::RewardCoinManager* counters = Counters();
    return counters && counters->IsRewardingCollectedCoins();
}

// Called every frame by Update, and straight after a press on the double button so that the claim
// is blocked without waiting for the next frame.
void EndGameViewController::RefreshClaim() {
    platform::GameObject* claim = claimCoinsBtn.get();
    if (platform::Button* button = claim ? claim->GetComponent<platform::Button>() : nullptr)
        button->interactable = !IsDoublingPending();
}

void EndGameViewController::Update() {
    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    if (!wallet) return;
    // This is the displayed total, which can trail the stored balance while a count is running.
    if (platform::Text* total = totalCoinsTxt.get())
        total->SetText(static_cast<long long>(wallet->DisplayedTotalCoins()));
    if (platform::Text* run = collectedCoinsTxt.get()) run->SetText(static_cast<long long>(wallet->CollectedCoins()));
    RefreshClaim();
}

void EndGameViewController::GetDoubleCoinsBtn() {
    ViewManager::Click();
    // Hidden before the video is requested, so one showing of the screen allows one request;
    // OnShow is what offers it again.
    if (platform::GameObject* doubleBtn = doubleCoinsBtn.get()) doubleBtn->SetActive(false);
    if (Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads()) ads->ShowRewardedVideoAd();
    RefreshClaim();
}

void EndGameViewController::ClaimCoinsBtn() {
    // The button's own state dates from the last refresh, so the condition is asked again at the
    // press. A refused press returns before the click and changes nothing.
    if (IsDoublingPending()) return;
    ViewManager::Click();
    if (platform::RectTransform* mid = midBarViewTrans.get()) mid->gameObject().SetActive(false);
    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    const int collected = wallet ? wallet->CollectedCoins() : 0;
    // Recorded before the counters are touched, so the event holds the run's coins and the total
    // as they stood before the claim.
    platform::Trace::Event("claim").Int("coins", collected).Int("total", wallet ? wallet->DisplayedTotalCoins() : 0);
    // The run's coins are in the stored balance from this press on; the counters only show it.
    platform::SettingsStore::Scope claim;
    // Both calls must run while the scope object above is alive, which is until the function
    // returns. The amount was read beforehand, so clearing the run's coins cannot alter what is
    // added to the total.
    if (Tolvane::RewardCoinManager* counters = Counters()) {
        counters->RewardTotalCoins(collected, kClaimDelay);
        counters->RemoveCollectedCoins(kClaimDelay);
    }
}

// Play, skin and home differ only in the scene they ask for; sharing loads no scene here.
void EndGameViewController::PlayBtn() {
    ViewManager::Click();
    if (ViewManager* views = Views()) views->LoadScene(ViewManager::kIngame, 0.3f);
}

void EndGameViewController::ShareSheetBtn() {
    ViewManager::Click();
    if (Tolvane::ShareManager* share = Tolvane::ServicesManager::Share()) share->ShareSheet();
}

void EndGameViewController::SkinBtn() {
    ViewManager::Click();
    if (ViewManager* views = Views()) views->LoadScene(ViewManager::kSkin, 0.3f);
}

void EndGameViewController::HomeBtn() {
    ViewManager::Click();
    if (ViewManager* views = Views()) views->LoadScene(ViewManager::kHome, 0.3f);
}

// Sets the poses at once, without animation. They equal the starting values used by OnShow and
// CRShowingBottomButtons; without the parked y values the slides would run from 0 to 0 and show no
// movement.
void EndGameViewController::OnDisable() {
    if (platform::RectTransform* top = topBarViewTrans.get()) top->anchoredPosition.y = kTopBarHiddenY;
    if (platform::Text* result = levelResultTxt.get())
        if (platform::RectTransform* rect = result->rectTransform()) rect->localScale({0, 0, 0});
    if (platform::RectTransform* mid = midBarViewTrans.get()) mid->localScale({1, 0, 0});
    if (platform::RectTransform* play = playBtnTrans.get()) play->localScale({0, 0, 0});
    // These three share one hidden y. Their x is not touched, so each returns to its own column.
    for (const platform::Ref<platform::RectTransform>& button : {shareBtnTrans, skinBtnTrans, homeBtnTrans})
        if (platform::RectTransform* rect = button.get()) rect->anchoredPosition.y = kBottomHiddenY;
}

// Each string is the name its field is registered under, so renaming one also affects the content
// that refers to it.
void EndGameViewController::Reflect(platform::TypeBuilder<EndGameViewController>& t) {
    t.Field("topBarViewTrans", &EndGameViewController::topBarViewTrans)
        .Field("midBarViewTrans", &EndGameViewController::midBarViewTrans)
        .Field("playBtnTrans", &EndGameViewController::playBtnTrans)
        .Field("shareBtnTrans", &EndGameViewController::shareBtnTrans)
        .Field("skinBtnTrans", &EndGameViewController::skinBtnTrans)
        .Field("homeBtnTrans", &EndGameViewController::homeBtnTrans)
        .Field("nextLevelTxt", &EndGameViewController::nextLevelTxt)
        .Field("totalCoinsTxt", &EndGameViewController::totalCoinsTxt)
        .Field("levelResultTxt", &EndGameViewController::levelResultTxt)
        .Field("collectedCoinsTxt", &EndGameViewController::collectedCoinsTxt)
        .Field("doubleCoinsBtn", &EndGameViewController::doubleCoinsBtn)
        .Field("claimCoinsBtn", &EndGameViewController::claimCoinsBtn);
}

TOLVANE_REGISTER_COMPONENT(EndGameViewController);
// The button methods are registered by name; a new button needs a line here besides its method.
TOLVANE_REGISTER_UI_HANDLER(EndGameViewController, GetDoubleCoinsBtn);
TOLVANE_REGISTER_UI_HANDLER(EndGameViewController, ClaimCoinsBtn);
TOLVANE_REGISTER_UI_HANDLER(EndGameViewController, PlayBtn);
TOLVANE_REGISTER_UI_HANDLER(EndGameViewController, ShareSheetBtn);
TOLVANE_REGISTER_UI_HANDLER(EndGameViewController, SkinBtn);
TOLVANE_REGISTER_UI_HANDLER(EndGameViewController, HomeBtn);
