#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

// The home view: the title, the current level, the coin total and the play button.
class HomeViewController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> topBarViewTrans;
    platform::Ref<platform::RectTransform> gameNameTrans;
    platform::Ref<platform::RectTransform> playBtnTrans;
    platform::Ref<platform::Text> totalCoinsTxt;
    platform::Ref<platform::Text> currentLevelTxt;

    void OnShow();
    void Update() override;

    void PlayBtn();

    static void Reflect(platform::TypeBuilder<HomeViewController>& t);
};
