#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class RectTransform;
class Text;
}  // namespace platform

class SkinController;
class SkinManager;

// The skin screen over the carousel: the coin balance, and for the skin in the middle either
// its select button or its unlock button with the price.
class SkinViewController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> topBarTrans;
    platform::Ref<platform::RectTransform> bottomBarTrans;
    platform::Ref<platform::Text> totalCoinsTxt;
    platform::Ref<platform::Text> skinPriceTxt;
    platform::Ref<platform::Button> selectBtn;
    platform::Ref<platform::Button> unlockBtn;
    platform::Ref<::SkinManager> skinController;

    // The copy the buttons act on.
    SkinController* CurrentSkinInfor() const;

    void OnShow();
    // Another skin is in the middle, or the one there was just unlocked.
    void UpdateUI(SkinController* skinInfor);

    void UnlockBtn();
    void SelectBtn();
    void BackBtn();

    void Update() override;
    void OnDisable() override;
    static void Reflect(platform::TypeBuilder<SkinViewController>& t);

private:
    platform::Ref<SkinController> currentSkinInfor;
};
