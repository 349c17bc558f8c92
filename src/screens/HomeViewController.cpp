#include "screens/HomeViewController.h"

#include <string>

#include "level/PlayerPrefsKey.h"
#include "platform/content/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"

void HomeViewController::OnShow() {
    if (platform::Text* level = currentLevelTxt.get())
        level->SetText("LEVEL: " +
                       std::to_string(platform::Prefs::GetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, 1)));
}

void HomeViewController::Update() {
    platform::Text* coins = totalCoinsTxt.get();
    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    if (coins && wallet) coins->SetText(static_cast<long long>(wallet->TotalCoins()));
}

void HomeViewController::PlayBtn() {
    ViewManager* views = ViewManager::Instance.get();
    if (!views) return;
    views->PlayClickButtonSound();
    views->LoadScene(ViewManager::kIngame, 0.3f);
}

void HomeViewController::Reflect(platform::TypeBuilder<HomeViewController>& t) {
    t.Field("topBarViewTrans", &HomeViewController::topBarViewTrans)
        .Field("gameNameTrans", &HomeViewController::gameNameTrans)
        .Field("playBtnTrans", &HomeViewController::playBtnTrans)
        .Field("totalCoinsTxt", &HomeViewController::totalCoinsTxt)
        .Field("currentLevelTxt", &HomeViewController::currentLevelTxt);
}

TOLVANE_REGISTER_COMPONENT(HomeViewController);
TOLVANE_REGISTER_UI_HANDLER(HomeViewController, PlayBtn);
