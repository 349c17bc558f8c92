#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class RectTransform;
class Text;
}  // namespace platform

// The playing HUD: the level label and the level's progress bar, which the level controller
// fills as pillars are passed.
class PlayingViewController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> levelProgressViewTrans;
    platform::Ref<platform::RectTransform> currentLevelViewTrans;
    platform::Ref<platform::Text> currentLevelTxt;
    platform::Ref<platform::Image> levelSliderImg;

    // On every start of play: label and bar come in; after a revive the bar keeps its fill.
    void OnShow();
    // Fills the bar from where it is to `progress` over `fillingTime` seconds, linearly.
    void UpdateLevelProgress(float progress, float fillingTime);
    platform::Routine CRFillingLevelSliderImg(float newAmount, float fillingTime);

    // Hidden: the bar above the screen, the label shrunk away, ready to come in again.
    void OnDisable() override;
    static void Reflect(platform::TypeBuilder<PlayingViewController>& t);
};
