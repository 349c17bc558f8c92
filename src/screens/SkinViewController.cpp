#include "screens/SkinViewController.h"

#include "platform/content/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/SkinManager.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "skins/SkinContainer.h"
#include "skins/SkinController.h"

namespace {

// Off screen while hidden: above the top edge and below the bottom one.
constexpr float kTopBarHiddenY = 150;
constexpr float kBottomBarHiddenY = -250;

void SetShown(const platform::Ref<platform::Button>& button, bool shown) {
    if (platform::Button* b = button.get()) b->gameObject().SetActive(shown);
}

int Balance() {
    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    return wallet ? wallet->DisplayedTotalCoins() : 0;
}

}  // namespace

SkinController* SkinViewController::CurrentSkinInfor() const { return currentSkinInfor.get(); }

void SkinViewController::OnShow() {
    ViewManager* views = ViewManager::Instance.get();
    for (platform::RectTransform* bar : {topBarTrans.get(), bottomBarTrans.get()}) {
        if (!bar || !views) continue;
        const platform::Vector2 at = bar->anchoredPosition;
        views->StartCoroutine(views->CRMovingRect(bar, at, {at.x, 0}, 0.5f));
    }
    if (!skinController) skinController = SkinManager::Instance;
    Update();  // the balance as it is now, not the last visit's
}

void SkinViewController::OnDisable() {
    if (platform::RectTransform* top = topBarTrans.get()) top->anchoredPosition.y = kTopBarHiddenY;
    if (platform::RectTransform* bottom = bottomBarTrans.get()) bottom->anchoredPosition.y = kBottomBarHiddenY;
}

void SkinViewController::Update() {
    if (platform::Text* coins = totalCoinsTxt.get()) coins->SetText(static_cast<long long>(Balance()));
}

void SkinViewController::UpdateUI(SkinController* skinInfor) {
    currentSkinInfor = skinInfor;
    if (!skinInfor) return;
    if (platform::Prefs::GetInt(skinInfor->skinName, 0) == 1) {
        SetShown(unlockBtn, false);
        SetShown(selectBtn, true);
        return;
    }
    SetShown(selectBtn, false);
    SetShown(unlockBtn, true);
    if (platform::Text* price = skinPriceTxt.get()) price->SetText(static_cast<long long>(skinInfor->SkinPrice()));
    // Shown with its price either way, so the player sees what it costs; pressable only when
    // the balance covers it.
    if (platform::Button* unlock = unlockBtn.get()) unlock->interactable = Balance() >= skinInfor->SkinPrice();
}

void SkinViewController::UnlockBtn() {
    SkinController* skin = currentSkinInfor.get();
    // Only a locked skin the balance pays for: a second press must not charge again, and a
    // button left live by an earlier balance must not run the wallet below the price.
    if (!skin || skin->IsUnlocked() || Balance() < skin->SkinPrice()) return;
    skin->Unlock();
    UpdateUI(skin);
}

void SkinViewController::SelectBtn() {
    ViewManager* views = ViewManager::Instance.get();
    if (views) views->PlayClickButtonSound();
    const SkinController* skin = currentSkinInfor.get();
    const Tolvane::ServicesManager* services = Tolvane::ServicesManager::Instance.get();
    if (skin && skin->IsUnlocked() && services && services->Service<Tolvane::SkinContainer>())
        services->Service<Tolvane::SkinContainer>()->SetSelectedSkinIndex(skin->SequenceNumber());
    BackBtn();
}

void SkinViewController::BackBtn() {
    ViewManager* views = ViewManager::Instance.get();
    if (!views) return;
    views->PlayClickButtonSound();
    // Started on the view manager, so it goes on as this view is hidden.
    views->StartCoroutine(views->CRLoadingScene(ViewManager::kHome, 0.3f));
}

void SkinViewController::Reflect(platform::TypeBuilder<SkinViewController>& t) {
    t.Field("topBarTrans", &SkinViewController::topBarTrans)
        .Field("bottomBarTrans", &SkinViewController::bottomBarTrans)
        .Field("totalCoinsTxt", &SkinViewController::totalCoinsTxt)
        .Field("skinPriceTxt", &SkinViewController::skinPriceTxt)
        .Field("selectBtn", &SkinViewController::selectBtn)
        .Field("unlockBtn", &SkinViewController::unlockBtn);
    t.Check(&ViewManager::CheckUnderViewManager);
}

TOLVANE_REGISTER_COMPONENT(SkinViewController);
TOLVANE_REGISTER_UI_HANDLER(SkinViewController, UnlockBtn);
TOLVANE_REGISTER_UI_HANDLER(SkinViewController, SelectBtn);
TOLVANE_REGISTER_UI_HANDLER(SkinViewController, BackBtn);
