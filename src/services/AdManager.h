#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/AdTypes.h"
#include "services/AtomicFlag.h"
#include "services/GameEnums.h"
#include "services/InterstitialAdConfig.h"

namespace Tolvane {

class AdmobController;
class PlacementAdController;

// The ad policy on the services object: the banner at start-up, an interstitial on every
// configured occurrence of a level state, which network's rewarded video is ready, and what a
// closed rewarded video pays. The networks' callbacks only set the two result flags (from any
// thread); the result is acted on in the next update on the main loop.
class AdManager : public platform::Component {
public:
    BannerAdType bannerAdType = BannerAdType::NONE;
    float showingBannerAdDelay = 0.5f;
    std::vector<InterstitialAdConfig> listShowInterstitialAdConfig;
    float showingRewardedVideoAdDelay = 0.2f;
    std::vector<RewardedAdType> listRewardedAdType;
    int minRewardedCoins = 100;
    int maxRewardedCoins = 150;  // excluded
    float rewardDelay = 0.2f;
    // Seconds of game time a requested video may go without a result before it counts as
    // closed without reward (time stands still while an ad covers the screen).
    float rewardedVideoTimeout = 5.f;
    platform::Ref<AdmobController> admobController;
    platform::Ref<PlacementAdController> placementAdController;

    std::vector<int> listShowAdCount;
    RewardedAdType readyAdType = RewardedAdType::PLACEMENT;
    AtomicFlag isCalledback;
    AtomicFlag isRewarded;

    // The first network of listRewardedAdType that has a video ready goes to readyAdType.
    [[nodiscard]] bool IsRewardedVideoAdReady();
    // On readyAdType, without asking again.
    void ShowRewardedVideoAd();
    // The controllers' report of a closed rewarded video (any thread). Only the first result
    // of a request counts: one that comes after the time-out already answered it is dropped.
    void OnRewardedVideoClosed(bool isFinishedVideo);
    // A requested video that will not be shown (not loaded, not ready, an error): it counts as
    // closed without reward, so a revive offer ends instead of waiting for ever.
    void OnRewardedVideoNotShown() { OnRewardedVideoClosed(false); }
    // A rewarded video was requested and its result has not come yet.
    bool IsRewardedVideoPending() const { return rewardedPending_.load(); }
    void GameManager_GameStateChanged(IngameState state);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(platform::TypeBuilder<AdManager>& t);

private:
    void HandleResult(bool rewarded);
    AtomicFlag rewardedPending_;
    float rewardedWaited_ = 0;
};

}  // namespace Tolvane
