/*
 * Connects the ad policy to the placement ad network. Start initializes the network and registers
 * this component as its listener. The Show methods only start coroutines, which wait out a delay
 * before they call the network, so they return before an ad is on screen. Results come back
 * through the listener callbacks, and those of the rewarded placement alone go on to the
 * AdManager.
 */
#include "services/PlacementAdController.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "services/AdManager.h"
#include "services/ServicesManager.h"

namespace Tolvane {

namespace {
// While no banner is loaded, it is asked for this often.
constexpr float kBannerRetrySeconds = 5.f;

// Looked up at each call instead of being kept, so callers test for null every time and drop the
// result when there is no manager.
AdManager* Ads() { return ServicesManager::Ads(); }
}  // namespace

void PlacementAdController::Start() {
    platform::PlacementAds::Initialize(placementAdID, enableTestMode);
    platform::PlacementAds::AddListener(this);
}

// The listener was registered as a plain pointer to this component, so it has to be withdrawn
// before the component goes.
void PlacementAdController::OnDestroy() { platform::PlacementAds::RemoveListener(this); }

void PlacementAdController::ShowBanner(float delay) { StartCoroutine(CRShowBanner(delay)); }

platform::Routine PlacementAdController::CRShowBanner(float delay) {
    co_await platform::WaitSeconds{delay};
    // Lives in the coroutine's frame, so the lambda can hold it by reference across the wait. It
    // starts at 0, so the first load request made here comes about 5 seconds into the wait, not at
    // once.
    float timer = 0;
    // Asked again every kBannerRetrySeconds until it has loaded.
    co_await platform::WaitUntil([&] {
        if (platform::PlacementAds::BannerIsLoaded()) return true;
        timer += platform::Time::deltaTime();
        if (timer >= kBannerRetrySeconds) {
            timer = 0;
            platform::PlacementAds::BannerLoad(bannerAdPlacementID);
        }
        return false;
    });
    platform::PlacementAds::BannerSetPosition(bannerPosition);
    platform::PlacementAds::BannerShow(bannerAdPlacementID);
}

void PlacementAdController::HideBanner(bool destroyBanner) { platform::PlacementAds::BannerHide(destroyBanner); }

bool PlacementAdController::IsInterstitialReady() { return platform::PlacementAds::IsReady(videoAdPlacementID); }

void PlacementAdController::ShowInterstitial(float delay) { StartCoroutine(CRShowInterstitial(delay)); }

platform::Routine PlacementAdController::CRShowInterstitial(float delay) {
    co_await platform::WaitSeconds{delay};
    // Readiness may have changed during the delay, so it is tested here again; an ad that is not
    // ready is skipped without a retry.
    if (platform::PlacementAds::IsReady(videoAdPlacementID)) platform::PlacementAds::Show(videoAdPlacementID);
}

bool PlacementAdController::IsRewardedVideoReady() {
    return platform::PlacementAds::IsReady(rewardedVideoAdPlacementID);
}

void PlacementAdController::ShowRewardedVideo(float delay) { StartCoroutine(CRShowRewardedVideo(delay)); }

platform::Routine PlacementAdController::CRShowRewardedVideo(float delay) {
    co_await platform::WaitSeconds{delay};
    // Shown without a readiness test, because a failure comes back through OnPlacementError and
    // the AdManager hears of it; a silent skip would leave it without an answer.
    platform::PlacementAds::Show(rewardedVideoAdPlacementID);
}

void PlacementAdController::OnPlacementReady(std::string_view) {}
// The rewarded video did not show (not ready, or an error): it will bring no result of its own.
void PlacementAdController::OnPlacementError(std::string_view placement, std::string_view) {
    if (placement != rewardedVideoAdPlacementID) return;
    if (AdManager* ads = Ads()) ads->OnRewardedVideoNotShown();
}
void PlacementAdController::OnPlacementStart(std::string_view) {}

void PlacementAdController::OnPlacementFinish(std::string_view placement, platform::PlacementResult result) {
    if (placement != rewardedVideoAdPlacementID) return;
    // Only Finished is passed as true; any other result still reports the close, but with false.
    if (AdManager* ads = Ads()) ads->OnRewardedVideoClosed(result == platform::PlacementResult::Finished);
}

void PlacementAdController::Reflect(platform::TypeBuilder<PlacementAdController>& t) {
    t.Field("placementAdID", &PlacementAdController::placementAdID)
        .Field("bannerAdPlacementID", &PlacementAdController::bannerAdPlacementID)
        .Field("videoAdPlacementID", &PlacementAdController::videoAdPlacementID)
        .Field("rewardedVideoAdPlacementID", &PlacementAdController::rewardedVideoAdPlacementID)
        .Field("bannerPosition", &PlacementAdController::bannerPosition)
        .Field("enableTestMode", &PlacementAdController::enableTestMode);
    t.Check([](const PlacementAdController& self, const platform::ContentCheck& c) {
        if (self.bannerPosition < 0 || self.bannerPosition > 6) c.Fail("bannerPosition", "from 0 to 6");
    });
}

TOLVANE_REGISTER_COMPONENT(PlacementAdController);

}  // namespace Tolvane
