/*
 * Brings the level label and progress bar in when play starts and animates the bar's fill.
 * OnDisable parks the bar and shrinks the label, and OnShow animates both from there, so each show
 * depends on the reset made by the last hide.
 */
#include "screens/PlayingViewController.h"

#include <algorithm>
#include <string>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ViewManager.h"

using platform::Vector2;

namespace {
constexpr float kBarShownY = -70.f;
constexpr float kBarHiddenY = 100.f;
}  // namespace

void PlayingViewController::OnShow() {
    const IngameManager* level = IngameManager::Instance.get();
    if (platform::Text* label = currentLevelTxt.get(); label && level)
        label->SetText("LEVEL: " + std::to_string(level->CurrentLevel()));
    if (ViewManager* views = ViewManager::Instance.get()) {
        if (platform::RectTransform* bar = levelProgressViewTrans.get()) {
            // The slide starts from the bar's present place and keeps its x, so only the height
            // changes.
            const Vector2 from = bar->anchoredPosition;
            views->MoveRect(bar, from, {from.x, kBarShownY}, 0.5f);
        }
        views->ScaleRect(currentLevelViewTrans.get(), {0, 0}, {1, 1}, 1.0f);
    }
    // After a revive the bar goes on from where the fall left it.
    if (platform::Image* fill = levelSliderImg.get(); fill && !(level && level->IsRevived())) fill->fillAmount = 0;
}

// Returns at once; the fill then runs on as a routine of this component.
void PlayingViewController::UpdateLevelProgress(float progress, float fillingTime) {
    StartCoroutine(CRFillingLevelSliderImg(progress, fillingTime));
}

platform::Routine PlayingViewController::CRFillingLevelSliderImg(float newAmount, float fillingTime) {
    platform::Image* fill = levelSliderImg.get();
    if (!fill) co_return;
    // Read once before the tween, since every step is worked out from this fixed start. From 0.2
    // to 0.6, halfway gives 0.2 + 0.4 * 0.5 = 0.4.
    const float startAmount = fill->fillAmount;
    co_await platform::Tween(fillingTime, [&](float f) {
        f = std::clamp(f, 0.f, 1.f);
        // The image is fetched again on each step, so a reference that empties during the tween is
        // skipped.
        if (platform::Image* img = levelSliderImg.get()) img->fillAmount = startAmount + (newAmount - startAmount) * f;
    });
}

void PlayingViewController::OnDisable() {
    // Only y is reset, because OnShow takes its x from the bar itself.
    if (platform::RectTransform* bar = levelProgressViewTrans.get()) bar->anchoredPosition.y = kBarHiddenY;
    if (platform::RectTransform* label = currentLevelViewTrans.get()) label->localScale({0, 0, 0});
}

void PlayingViewController::Reflect(platform::TypeBuilder<PlayingViewController>& t) {
    t.Field("levelProgressViewTrans", &PlayingViewController::levelProgressViewTrans)
        .Field("currentLevelViewTrans", &PlayingViewController::currentLevelViewTrans)
        .Field("currentLevelTxt", &PlayingViewController::currentLevelTxt)
        .Field("levelSliderImg", &PlayingViewController::levelSliderImg);
}

TOLVANE_REGISTER_COMPONENT(PlayingViewController);
