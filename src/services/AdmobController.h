#pragma once
#include <memory>
#include <string>

#include "platform/ads/UnitAds.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "services/AtomicFlag.h"

namespace Tolvane {

// The first network's side of the ad policy: its banner, its interstitial and its rewarded
// video, addressed by ad unit id. The network's event handlers only raise flags; the
// controller acts on them in its next update on the main loop, so a "rewarded" that comes
// after "closed" still counts and no network call is made from a callback thread.
class AdmobController : public platform::Component {
public:
    // Test ids of this build's simulated network; a release sets its own on the scene object.
    std::string androidAdmobAppId;
    std::string androidBannerId;
    int bannerPosition = 1;  // 0 top, 1 bottom
    std::string androidInterstitialId;
    std::string androidRewardedBaseVideoId;

    AdmobController() = default;
    // A copy keeps the settings; it owns no ad of the original.
    AdmobController(const AdmobController& other);

    platform::UnitBanner* bannerView() const { return bannerView_.get(); }
    platform::UnitInterstitial* interstitial() const { return interstitial_.get(); }
    platform::UnitRewardedVideo* rewardBasedVideo() const { return rewardBasedVideo_; }
    AtomicFlag isCompletedRewardedVideo;

    void LoadAndShowBanner(float delay);
    void HideBanner();
    void RequestInterstitial();
    void RequestRewardedVideo();
    // A "no" starts a new load.
    [[nodiscard]] bool IsInterstitialReady();
    void ShowInterstitial(float delay);
    // A "no" starts a new load.
    [[nodiscard]] bool IsRewardedVideoReady();
    void ShowRewardedVideo(float delay);

    platform::Routine CRLoadAndShowBanner(float delay);
    platform::Routine CRShowInterstitial(float delay);
    // Waits in real time: the game's time may stand still meanwhile.
    platform::Routine CRShowRewardedVideoAd(float delay);

    // Network events (any thread).
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoFailedToShow();

    void Awake() override;
    void Update() override;
    static void Reflect(platform::TypeBuilder<AdmobController>& t);

private:
    std::unique_ptr<platform::UnitBanner> bannerView_;
    std::unique_ptr<platform::UnitInterstitial> interstitial_;
    platform::UnitRewardedVideo* rewardBasedVideo_ = nullptr;
    AtomicFlag interstitialClosed_;
    AtomicFlag rewardedVideoClosed_;
    AtomicFlag rewardedVideoFailed_;
};

}  // namespace Tolvane
