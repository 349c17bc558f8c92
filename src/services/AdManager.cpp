/*
 * Decides when ads are started and turns the result of a rewarded video into coins, a revive or a
 * game over. Start sets up one countdown per interstitial rule and begins the early loads; level
 * state changes then run those countdowns. For a rewarded video the caller first asks
 * IsRewardedVideoAdReady, which leaves the chosen network in readyAdType, and then calls
 * ShowRewardedVideoAd, which uses it. The outcome comes back through OnRewardedVideoClosed as
 * flags only, and Update passes it to HandleResult.
 */
#include "services/AdManager.h"

#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "services/AdmobController.h"
#include "services/CoinManager.h"
#include "services/GameEvents.h"
#include "services/PlacementAdController.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"

namespace Tolvane {

void Reflect(platform::TypeBuilder<InterstitialAdConfig>& t) {
    t.Field("GameStateForShowingAd", &InterstitialAdConfig::GameStateForShowingAd)
        .Field("GameStateCountForShowingAd", &InterstitialAdConfig::GameStateCountForShowingAd)
        .Field("ShowAdDelay", &InterstitialAdConfig::ShowAdDelay)
        .Field("ListInterstitialAdType", &InterstitialAdConfig::ListInterstitialAdType);
    t.Check([](const InterstitialAdConfig& self, const platform::ContentCheck& c) {
        const int state = static_cast<int>(self.GameStateForShowingAd);
        if (state < 0 || state > 3) c.Fail("GameStateForShowingAd", "not a level state");
        if (self.GameStateCountForShowingAd < 1) c.Fail("GameStateCountForShowingAd", "must be 1 or more");
        c.Seconds("ShowAdDelay", self.ShowAdDelay);
        for (InterstitialAdType type : self.ListInterstitialAdType)
            if (static_cast<int>(type) < 0 || static_cast<int>(type) > 1)
                c.Fail("ListInterstitialAdType", "not a network");
    });
}

// --- start-up ----------------------------------------------------------------------------------

void AdManager::Start() {
    // Entry i of listShowAdCount counts down for rule i of the config list, so the two must keep
    // the same order.
    for (const InterstitialAdConfig& rule : listShowInterstitialAdConfig)
        listShowAdCount.push_back(rule.GameStateCountForShowingAd);

    if (bannerAdType == BannerAdType::ADMOB) {
        if (AdmobController* admob = admobController.get())
            admob->StartCoroutine(admob->CRLoadAndShowBanner(showingBannerAdDelay));
    } else if (bannerAdType == BannerAdType::PLACEMENT) {
        if (PlacementAdController* placement = placementAdController.get())
            placement->StartCoroutine(placement->CRShowBanner(showingBannerAdDelay));
    }

    if (AdmobController* admob = admobController.get()) {
        for (const InterstitialAdConfig& rule : listShowInterstitialAdConfig)
            for (InterstitialAdType type : rule.ListInterstitialAdType)
                if (type == InterstitialAdType::ADMOB) admob->RequestInterstitial();
        for (RewardedAdType type : listRewardedAdType)
            if (type == RewardedAdType::ADMOB) admob->RequestRewardedVideo();
    }
}

// Between OnDisable and the next OnEnable the handler is not subscribed, so level states that
// occur then do not move the countdowns.
void AdManager::OnEnable() {
    Tolvane::GameEvents::GameStateChanged.Add<&AdManager::GameManager_GameStateChanged>(this);
}
void AdManager::OnDisable() {
    Tolvane::GameEvents::GameStateChanged.Remove<&AdManager::GameManager_GameStateChanged>(this);
}

// --- interstitials -----------------------------------------------------------------------------

void AdManager::GameManager_GameStateChanged(IngameState state) {
    // Both sizes bound the loop: a state change that arrives before Start has filled the
    // countdowns finds an empty list and does nothing.
    for (size_t i = 0; i < listShowAdCount.size() && i < listShowInterstitialAdConfig.size(); ++i) {
        const InterstitialAdConfig& rule = listShowInterstitialAdConfig[i];
        if (rule.GameStateForShowingAd != state) continue;
        // With a count of 3 the countdown goes from 3 to 2 to 1 and reaches 0 on the third
        // matching state, when the rule falls due; a count of 1 falls due every time.
        if (--listShowAdCount[i] > 0) continue;
        // The countdown restarts whether or not a network turns out to be ready.
        listShowAdCount[i] = rule.GameStateCountForShowingAd;
        // List order is priority: the first ready network gets the ad and the break ends the
        // search, so one rule starts at most one ad per state change. An ADMOB that is not ready
        // begins a load as it answers, which can serve a later occurrence.
        for (InterstitialAdType type : rule.ListInterstitialAdType) {
            if (type == InterstitialAdType::PLACEMENT) {
                PlacementAdController* placement = placementAdController.get();
                if (placement && placement->IsInterstitialReady()) {
                    placement->StartCoroutine(placement->CRShowInterstitial(rule.ShowAdDelay));
                    break;
                }
            } else if (type == InterstitialAdType::ADMOB) {
                AdmobController* admob = admobController.get();
                if (admob && admob->IsInterstitialReady()) {
                    admob->StartCoroutine(admob->CRShowInterstitial(rule.ShowAdDelay));
                    break;
                }
            }
        }
    }
}

// --- rewarded videos ---------------------------------------------------------------------------

bool AdManager::IsRewardedVideoAdReady() {
    // Earlier entries win. Asking has a side effect, since an ADMOB without a video starts loading
    // one, and readyAdType keeps its old value when no network is ready.
    for (RewardedAdType type : listRewardedAdType) {
        bool ready = false;
        if (type == RewardedAdType::PLACEMENT) {
            PlacementAdController* placement = placementAdController.get();
            ready = placement && placement->IsRewardedVideoReady();
        } else if (type == RewardedAdType::ADMOB) {
            AdmobController* admob = admobController.get();
            ready = admob && admob->IsRewardedVideoReady();
        }
        if (ready) {
            readyAdType = type;
            return true;
        }
    }
    return false;
}

void AdManager::ShowRewardedVideoAd() {
    // Raised before anything can report back, because OnRewardedVideoClosed drops a result when no
    // request is pending. The call at the end of this method, for a missing controller, depends on
    // it too.
    rewardedPending_.store(true);
    rewardedWaited_ = 0;
    if (readyAdType == RewardedAdType::ADMOB) {
        if (AdmobController* admob = admobController.get()) {
            admob->StartCoroutine(admob->CRShowRewardedVideoAd(showingRewardedVideoAdDelay));
            return;
        }
    } else if (readyAdType == RewardedAdType::PLACEMENT) {
        if (PlacementAdController* placement = placementAdController.get()) {
            placement->StartCoroutine(placement->CRShowRewardedVideo(showingRewardedVideoAdDelay));
            return;
        }
    }
    OnRewardedVideoNotShown();
}

void AdManager::OnRewardedVideoClosed(bool isFinishedVideo) {
    // The exchange tests and lowers the flag in one step, so when the time-out and a network's
    // report come at the same moment only one of them gets through.
    if (!rewardedPending_.exchange(false)) return;
    // The result before the flag that announces it: the update reads them in the other order.
    isRewarded.store(isFinishedVideo);
    isCalledback.store(true);
}

void AdManager::Update() {
    if (rewardedPending_.load() && !isCalledback.load()) {
        rewardedWaited_ += platform::Time::deltaTime();
        // The small tolerance lets a sum of frame times that rounding leaves just under the limit
        // count as reaching it. A time-out raises isCalledback itself, so its result is handled
        // further down in this same update.
        if (rewardedWaited_ + 1e-6f >= rewardedVideoTimeout) OnRewardedVideoNotShown();
    }
    if (!isCalledback.load()) return;
    const bool rewarded = isRewarded.load();
    // Lowered before the result is handled, so a result announced while HandleResult runs is kept
    // for the next update instead of being wiped.
    isCalledback.store(false);
    HandleResult(rewarded);
}

void AdManager::HandleResult(bool rewarded) {
    const std::string& scene = platform::SceneManager::GetActiveScene().name();
    ServicesManager* services = ServicesManager::Instance.get();
    RewardCoinManager* counters = services ? services->RewardCoinManager() : nullptr;
    if (rewarded && scene == "Home") {
        // Integer division rounds down to a multiple of 5: a roll of 147 gives 29 * 5 = 145. With
        // the default limits of 100 and 150 the payout runs from 100 to 145.
        const int coins = platform::Random::Range(minRewardedCoins, maxRewardedCoins) / 5 * 5;
        if (counters) counters->RewardTotalCoins(coins, rewardDelay);
        return;
    }
    // Only the level scene with its live controller has a revive to end or coins to double.
    LevelSession* level = GameEvents::Level();
    if (scene != "Ingame" || !level) return;
    if (rewarded) {
        // During a revive offer the video buys the continuation; in the other level states it pays
        // the collected coins once more.
        if (level->IngameState() == IngameState::Ingame_Revive) {
            level->SetContinueGame();
        } else if (counters) {
            // services is non-null here because counters was obtained through it.
            CoinManager* coins = services->CoinManager();
            counters->RewardCollectedCoins(coins ? coins->CollectedCoins() : 0, rewardDelay);
        }
    } else if (level->IngameState() == IngameState::Ingame_Revive) {
        level->GameOver();
    }
}

void AdManager::Reflect(platform::TypeBuilder<AdManager>& t) {
    t.Field("bannerAdType", &AdManager::bannerAdType)
        .Field("showingBannerAdDelay", &AdManager::showingBannerAdDelay)
        .Field("listShowInterstitialAdConfig", &AdManager::listShowInterstitialAdConfig)
        .Field("showingRewardedVideoAdDelay", &AdManager::showingRewardedVideoAdDelay)
        .Field("listRewardedAdType", &AdManager::listRewardedAdType)
        .Field("minRewardedCoins", &AdManager::minRewardedCoins)
        .Field("maxRewardedCoins", &AdManager::maxRewardedCoins)
        .Field("rewardDelay", &AdManager::rewardDelay)
        .Field("rewardedVideoTimeout", &AdManager::rewardedVideoTimeout)
        .Field("admobController", &AdManager::admobController)
        .Field("placementAdController", &AdManager::placementAdController);
    t.Check([](const AdManager& self, const platform::ContentCheck& c) {
        const int banner = static_cast<int>(self.bannerAdType);
        if (banner < 0 || banner > 2) c.Fail("bannerAdType", "not a banner choice");
        for (RewardedAdType type : self.listRewardedAdType)
            if (static_cast<int>(type) < 0 || static_cast<int>(type) > 1) c.Fail("listRewardedAdType", "not a network");
        if (self.minRewardedCoins >= self.maxRewardedCoins)
            c.Fail("maxRewardedCoins", "must be above minRewardedCoins (it is excluded)");
        // Written as a negation so that NaN fails as well, which a test for <= 0 would let
        // through.
        if (!(self.rewardedVideoTimeout > 0)) c.Fail("rewardedVideoTimeout", "must be positive");
        c.Seconds("rewardedVideoTimeout", self.rewardedVideoTimeout);
        c.Seconds("showingBannerAdDelay", self.showingBannerAdDelay);
        c.Seconds("showingRewardedVideoAdDelay", self.showingRewardedVideoAdDelay);
        c.Seconds("rewardDelay", self.rewardDelay);
    });
}

TOLVANE_REGISTER_COMPONENT(AdManager);

}  // namespace Tolvane
