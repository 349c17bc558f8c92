#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

// The revive offer after a fall: a countdown from the level's wait time, a revive button that
// plays a rewarded video and a close button that ends the level.
class ReviveViewController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> reviveBtnTrans;
    platform::Ref<platform::RectTransform> closeBtnTrans;
    platform::Ref<platform::Text> reviveCounTxt;

    void OnShow();
    // Only while the level waits in the offer: in the second after the countdown's game over
    // the offer is still on screen, and a video then would double the run's coins instead.
    void ReviveBtn();
    void CloseReviveViewBtn();

    platform::Routine CRReviveCountDown(float delay);
    platform::Routine CRScaleReviveButton(float scaleTime);

    void OnDisable() override;
    static void Reflect(platform::TypeBuilder<ReviveViewController>& t);
};
