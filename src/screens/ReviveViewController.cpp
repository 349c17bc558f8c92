/*
 * Runs the revive offer: the count and two buttons animate in, then a countdown ends the level
 * unless the view is hidden first. Each tick writes the number and starts a pulse of the revive
 * button. Both button handlers finish by deactivating the view, and OnDisable then puts the
 * widgets back where OnShow expects to start them.
 */
#include "screens/ReviveViewController.h"

#include <algorithm>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/ViewManager.h"
#include "services/AdManager.h"
#include "services/ServicesManager.h"
#include "services/Utilities.h"

using platform::Vector2;
using platform::Vector3;

namespace {
// The buttons wait on opposite sides, revive at positive x and close at negative x, and both slide
// to x 0.
constexpr float kReviveHiddenX = 550.f;
constexpr float kCloseHiddenX = -550.f;

}  // namespace

void ReviveViewController::OnShow() {
    if (ViewManager* views = ViewManager::Instance.get()) {
        if (platform::Text* count = reviveCounTxt.get()) views->ScaleRect(count->rectTransform(), {0, 0}, {1, 1}, 0.5f);
        if (platform::RectTransform* revive = reviveBtnTrans.get()) {
            const Vector2 from = revive->anchoredPosition;
            views->MoveRect(revive, from, {0, from.y}, 0.5f);
        }
        if (platform::RectTransform* close = closeBtnTrans.get()) {
            const Vector2 from = close->anchoredPosition;
            // Takes twice as long as the revive button's slide, so the way out settles last.
            views->MoveRect(close, from, {0, from.y}, 1.0f);
        }
    }
    // The one second delay matches the longest slide above, so counting starts once the buttons
    // are in place.
    StartCoroutine(CRReviveCountDown(1.0f));
}

// With a wait time of 3 and a delay of 1, the values 3, 2 and 1 are shown a second apart, and
// GameOver comes 4 seconds after the start. Without a level the time is 0, so no number is shown.
platform::Routine ReviveViewController::CRReviveCountDown(float delay) {
    const IngameManager* level = IngameManager::Instance.get();
    float t = level ? level->ReviveWaitTime() : 0.f;
    co_await platform::WaitSeconds{delay};
    const float decreaseAmount = 1.0f;
    while (true) {
        if (t <= 0) {
            if (IngameManager* l = IngameManager::Instance.get()) l->GameOver();
            co_return;
        }
        // A view that is no longer active ends its countdown here, before the text or the button
        // is touched.
        if (!gameObject().activeInHierarchy()) co_return;
        if (platform::Text* count = reviveCounTxt.get()) count->SetText(Tolvane::Utilities::FloatToGeneral(t));
        t -= decreaseAmount;
        // A fifth of the tick each way makes a pulse of 0.4 seconds, which is over before the next
        // tick starts another.
        StartCoroutine(CRScaleReviveButton(decreaseAmount / 5));
        co_await platform::WaitSeconds{decreaseAmount};
    }
}

platform::Routine ReviveViewController::CRScaleReviveButton(float scaleTime) {
    const Vector2 startScale{1, 1};
    const Vector2 endScale = startScale * 1.1f;
    // Out to the end scale, then back.
    for (int phase = 0; phase < 2; ++phase) {
        const Vector2 from = phase == 0 ? startScale : endScale;
        const Vector2 to = phase == 0 ? endScale : startScale;
        co_await platform::Tween(scaleTime, [&](float f) {
            // Halfway through the first phase the scale is 1.05, and the second phase runs the
            // same range backwards.
            const Vector2 s = Vector2::Lerp(from, to, std::clamp(f, 0.f, 1.f));
            if (platform::RectTransform* revive = reviveBtnTrans.get()) revive->localScale(Vector3(s.x, s.y, 0));
        });
    }
}

void ReviveViewController::ReviveBtn() {
    IngameManager* level = IngameManager::Instance.get();
    // Outside the revive state a press does nothing at all and leaves the view as it is.
    if (!level || level->IngameState() != Tolvane::IngameState::Ingame_Revive) return;
    ViewManager::Click();
    // The ad is requested only if there is an ad manager, but the view is hidden either way.
    if (Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads()) ads->ShowRewardedVideoAd();
    gameObject().SetActive(false);
}

void ReviveViewController::CloseReviveViewBtn() {
    ViewManager::Click();
    // Ends the level at once instead of waiting for the count to run out.
    if (IngameManager* level = IngameManager::Instance.get()) level->GameOver();
    gameObject().SetActive(false);
}

void ReviveViewController::OnDisable() {
    if (platform::Text* count = reviveCounTxt.get()) {
        if (platform::RectTransform* rect = count->rectTransform()) rect->localScale({0, 0, 0});
        // The next offer comes in blank rather than with the last number of this one.
        count->SetText("");
    }
    if (platform::RectTransform* revive = reviveBtnTrans.get()) {
        revive->anchoredPosition.x = kReviveHiddenX;
        // Hiding can cut a pulse off partway, so the button is returned to full size for the next
        // offer.
        revive->localScale({1, 1, 1});
    }
    if (platform::RectTransform* close = closeBtnTrans.get()) close->anchoredPosition.x = kCloseHiddenX;
}

void ReviveViewController::Reflect(platform::TypeBuilder<ReviveViewController>& t) {
    t.Field("reviveBtnTrans", &ReviveViewController::reviveBtnTrans)
        .Field("closeBtnTrans", &ReviveViewController::closeBtnTrans)
        .Field("reviveCounTxt", &ReviveViewController::reviveCounTxt);
}

TOLVANE_REGISTER_COMPONENT(ReviveViewController);
TOLVANE_REGISTER_UI_HANDLER(ReviveViewController, ReviveBtn);
TOLVANE_REGISTER_UI_HANDLER(ReviveViewController, CloseReviveViewBtn);
