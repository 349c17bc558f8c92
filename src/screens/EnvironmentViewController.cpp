/*
 * Runs the environment picker and its cells. The picker scales its list in when shown and hands
 * the screen back to the home view when closed. Each cell works out whether it is free, bought or
 * locked from its price and a stored flag under its name, and a locked cell keeps a routine going
 * that follows the coin balance. Buying takes the coins and sets the flag in one store scope;
 * selecting sets the surface and background first and then loads the level scene.
 */
#include "screens/EnvironmentViewController.h"

#include <set>
#include <string>

#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/HomeViewController.h"
#include "screens/SceneLoader.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"
#include "services/StoreKeys.h"

using platform::Vector2;

void EnvironmentViewController::OnShow() {
    if (ViewManager* views = ViewManager::Instance.get())
        views->ScaleRect(scrollViewTrans.get(), Vector2{0, 0}, Vector2{1, 1}, 0.75f);
}

// Collapses the list at once, so the next showing does not flash it at full size before the scale
// animation begins.
void EnvironmentViewController::OnDisable() {
    if (platform::RectTransform* list = scrollViewTrans.get()) list->localScale(platform::Vector3(0, 0, 0));
}

void EnvironmentViewController::CloseBtn() {
    ViewManager* views = ViewManager::Instance.get();
    if (views) views->PlayClickButtonSound();
    // The home view cleared its title and buttons before opening the picker, so it has to be told
    // here or they would stay hidden.
    if (HomeViewController* home = views ? views->HomeViewController() : nullptr) home->OnEnvironmentViewClose();
    gameObject().SetActive(false);
}

void EnvironmentViewController::Reflect(platform::TypeBuilder<EnvironmentViewController>& t) {
    t.Field("scrollViewTrans", &EnvironmentViewController::scrollViewTrans)
        .Field("listEnvironmentItem", &EnvironmentViewController::listEnvironmentItem);
    // Checks the authored list as a whole, since a single cell cannot see that another one uses
    // its name.
    t.Check([](const EnvironmentViewController& self, const platform::ContentCheck& c) {
        if (self.listEnvironmentItem.empty())
            c.Fail("listEnvironmentItem", "lists no environment: the picker would have none to select and play");
        std::set<std::string> names;
        for (size_t i = 0; i < self.listEnvironmentItem.size(); ++i) {
            const std::string field = "listEnvironmentItem[" + std::to_string(i) + "]";
            const EnvironmentItemController* cell = self.listEnvironmentItem[i].get();
            if (!cell) c.Fail(field, "names no environment cell");
            // The insert reports false when the name is already in the set. For names A, B, A the
            // third cell fails, reported as listEnvironmentItem[2].
            if (!names.insert(cell->environmentName).second)
                c.Fail(field, "\"" + cell->environmentName + "\" is used twice: one unlock key for both");
        }
    });
}

// A name that was never stored reads as 0 and so as locked; only a stored 1 counts as bought.
bool EnvironmentItemController::IsUnlocked() const { return platform::Prefs::GetInt(environmentName, 0) == 1; }

// Refreshes the in-use mark first, as it applies to free, bought and locked cells alike, and then
// settles the lock.
void EnvironmentItemController::SetUpLock() {
    if (platform::GameObject* mark = inUseMark.get())
        mark->SetActive(pillarSurfaceType == IngameManager::PillarSurfaceType());
    // A price of 0 settles it without looking at the store, so a free environment needs no stored
    // flag.
    if (unlockPrice == 0 || IsUnlocked()) {
        if (platform::GameObject* lock = lockView.get()) lock->SetActive(false);
        return;
    }
    if (platform::GameObject* lock = lockView.get()) lock->SetActive(true);
    StartCoroutine(CRCheckAndEnableUnLockBtn());
}

void EnvironmentItemController::Start() {
    started_ = true;
    SetUpLock();
}

// An enable that comes before Start does nothing and leaves the setup to Start. Without the flag
// the first showing would set up twice and run two balance routines on one cell.
void EnvironmentItemController::OnEnable() {
    if (started_) SetUpLock();
}

platform::Routine EnvironmentItemController::CRCheckAndEnableUnLockBtn() {
    // Each frame while the item shows and is locked: the button follows the balance.
    co_await platform::WaitWhile([&] {
        // Returning false ends the wait, and with it the routine. A hidden cell gets a new one
        // from OnEnable; a bought cell needs none.
        if (!gameObject().activeInHierarchy() || IsUnlocked()) return false;
        const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
        // Having exactly the price is enough: at a price of 500, a balance of 500 enables the
        // button and 499 does not. Without a wallet nothing is affordable.
        const bool affordable = wallet && wallet->DisplayedTotalCoins() >= unlockPrice;
        if (platform::Button* b = unlockBtn.get()) b->interactable = affordable;
        if (platform::Text* price = unlockPriceTxt.get()) {
            price->gameObject().SetActive(affordable);
            if (affordable) price->SetText(static_cast<long long>(unlockPrice));
        }
        return true;
    });
}

// The button may have been pressed in the frame the balance fell or another copy unlocked it:
// the balance (as shown) and the key are checked again here, never trusted from the last check.
// The coins and the key are stored together.
void EnvironmentItemController::UnlockBtn() {
    Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    if (!wallet || IsUnlocked() || wallet->DisplayedTotalCoins() < unlockPrice) return;
    // Opened before the coins are taken and alive until the function returns, so the removal and
    // the unlock flag fall in the same scope.
    platform::SettingsStore::Scope unlock;
    wallet->RemoveTotalCoins(unlockPrice);
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->unlock);
    platform::Prefs::SetInt(environmentName, 1);
    platform::Prefs::Save();
    // Only the overlay is hidden here. The balance routine stops by itself at its next check,
    // because IsUnlocked is now true.
    if (platform::GameObject* lock = lockView.get()) lock->SetActive(false);
}

void EnvironmentItemController::SelectBtn() {
    // A tap on the lock overlay reaches the cell's own button: a locked environment plays only
    // once it is bought.
    if (unlockPrice != 0 && !IsUnlocked()) return;
    ViewManager* views = ViewManager::Instance.get();
    if (views) views->PlayClickButtonSound();
    // Surface and background are set before the load is requested, so the level scene finds the
    // new choice when it starts.
    IngameManager::SetPillarSurfaceType(pillarSurfaceType);
    SceneLoader::SetBackground(background);
    if (views) views->LoadScene(ViewManager::kIngame, 0.3f);
}

void EnvironmentItemController::Reflect(platform::TypeBuilder<EnvironmentItemController>& t) {
    t.Field("environmentName", &EnvironmentItemController::environmentName)
        .Field("unlockPrice", &EnvironmentItemController::unlockPrice)
        .Required()
        .Field("pillarSurfaceType", &EnvironmentItemController::pillarSurfaceType)
        .Field("lockView", &EnvironmentItemController::lockView)
        .Field("unlockBtn", &EnvironmentItemController::unlockBtn)
        .Field("unlockPriceTxt", &EnvironmentItemController::unlockPriceTxt)
        .Field("inUseMark", &EnvironmentItemController::inUseMark)
        .Field("background", &EnvironmentItemController::background);
    // The name doubles as a store key, so it must pass the shared rule for key names as well as
    // being unique in the list.
    t.Check([](const EnvironmentItemController& self, const platform::ContentCheck& c) {
        if (const std::string fault = Tolvane::StoreKeyNameFault(self.environmentName); !fault.empty())
            c.Fail("environmentName", fault);
        // A price of 0 is valid and means free. With a price of -1 a balance of 0 would already
        // cover it, and UnlockBtn would pass a negative amount to RemoveTotalCoins.
        if (self.unlockPrice < 0) c.Fail("unlockPrice", "a price cannot be negative");
    });
}

TOLVANE_REGISTER_COMPONENT(EnvironmentViewController);
TOLVANE_REGISTER_COMPONENT(EnvironmentItemController);
TOLVANE_REGISTER_UI_HANDLER(EnvironmentViewController, CloseBtn);
TOLVANE_REGISTER_UI_HANDLER(EnvironmentItemController, UnlockBtn);
TOLVANE_REGISTER_UI_HANDLER(EnvironmentItemController, SelectBtn);
