#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

// The playing HUD: the level label.
class PlayingViewController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> currentLevelViewTrans;
    platform::Ref<platform::Text> currentLevelTxt;

    void OnShow();

    static void Reflect(platform::TypeBuilder<PlayingViewController>& t);
};
