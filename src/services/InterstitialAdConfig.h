#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "services/AdTypes.h"
#include "services/GameEnums.h"

namespace Tolvane {

// One interstitial rule: every GameStateCountForShowingAd-th occurrence of
// GameStateForShowingAd, the first ready network of ListInterstitialAdType shows one after
// ShowAdDelay seconds.
struct InterstitialAdConfig {
    IngameState GameStateForShowingAd = IngameState::Ingame_GameOver;
    int GameStateCountForShowingAd = 3;
    float ShowAdDelay = 0.2f;
    std::vector<InterstitialAdType> ListInterstitialAdType;
};

void Reflect(platform::TypeBuilder<InterstitialAdConfig>& t);

}  // namespace Tolvane
