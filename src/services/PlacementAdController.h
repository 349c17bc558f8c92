#pragma once
#include <string>

#include "platform/ads/PlacementAds.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace Tolvane {

// The placement network's side of the ad policy: banner, interstitial and rewarded video by
// placement name. Its listener callbacks may run on the network's thread; they only hand a
// result to the ad policy's flags.
class PlacementAdController : public platform::Component, public platform::PlacementListener {
public:
    std::string placementAdID;  // the network's game id (a test id in this build)
    std::string bannerAdPlacementID = "banner";
    std::string videoAdPlacementID = "video";
    std::string rewardedVideoAdPlacementID = "rewardedVideo";
    // 0 top left, 1 top centre, 2 top right, 3 bottom left, 4 bottom centre, 5 bottom right, 6 centre.
    int bannerPosition = 4;
    bool enableTestMode = false;

    void ShowBanner(float delay);
    void HideBanner(bool destroyBanner);
    [[nodiscard]] bool IsInterstitialReady();
    void ShowInterstitial(float delay);
    [[nodiscard]] bool IsRewardedVideoReady();
    void ShowRewardedVideo(float delay);

    platform::Routine CRShowBanner(float delay);
    platform::Routine CRShowInterstitial(float delay);
    platform::Routine CRShowRewardedVideo(float delay);

    void OnPlacementReady(std::string_view placement) override;
    void OnPlacementError(std::string_view placement, std::string_view message) override;
    void OnPlacementStart(std::string_view placement) override;
    void OnPlacementFinish(std::string_view placement, platform::PlacementResult result) override;

    void Start() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<PlacementAdController>& t);
};

}  // namespace Tolvane
