/*
 * Loads and shows the ads of one network and reports how a rewarded video ended. The readiness
 * questions start a load when the answer is no, and the CR routines wait out their delay before
 * they act. The network's handlers store flags, which Update takes down before it reports to the
 * AdManager and loads the next ad. Awake has to run before rewarded videos can work, since it
 * fetches the video object and attaches the handlers.
 */
#include "services/AdmobController.h"

#include "platform/content/Reflect.h"
#include "services/AdManager.h"
#include "services/ServicesManager.h"

namespace Tolvane {

// Settings are copied one by one because the owned ads are unique_ptr members and cannot be
// copied. A new setting has to be added here too, or clones lose it.
AdmobController::AdmobController(const AdmobController& other)
    : Component(other),
      androidAdmobAppId(other.androidAdmobAppId),
      androidBannerId(other.androidBannerId),
      bannerPosition(other.bannerPosition),
      androidInterstitialId(other.androidInterstitialId),
      androidRewardedBaseVideoId(other.androidRewardedBaseVideoId) {}

void AdmobController::Awake() {
    platform::UnitAds::Initialize(androidAdmobAppId);
    rewardBasedVideo_ = &platform::UnitRewardedVideo::Instance();
    // The same video object serves each load, so its handlers are attached once here; an
    // interstitial is a new object each time and gets its handler in RequestInterstitial.
    rewardBasedVideo_->Closed.Add<&AdmobController::HandleRewardBasedVideoClosed>(this);
    rewardBasedVideo_->Rewarded.Add<&AdmobController::HandleRewardBasedVideoRewarded>(this);
    rewardBasedVideo_->FailedToShow.Add<&AdmobController::HandleRewardBasedVideoFailedToShow>(this);
}

// --- banner ------------------------------------------------------------------------------------

void AdmobController::LoadAndShowBanner(float delay) { StartCoroutine(CRLoadAndShowBanner(delay)); }

platform::Routine AdmobController::CRLoadAndShowBanner(float delay) {
    co_await platform::WaitSeconds{delay};
    // Destroys the old banner before the new one is constructed; the assignment alone would let
    // both exist for a moment.
    bannerView_.reset();
    bannerView_ = std::make_unique<platform::UnitBanner>(androidBannerId, bannerPosition);
    // The network shows a banner once it has loaded.
    bannerView_->Load();
}

void AdmobController::HideBanner() {
    if (bannerView_) bannerView_->Hide();
}

// --- interstitial ------------------------------------------------------------------------------

void AdmobController::RequestInterstitial() {
    interstitial_.reset();
    interstitial_ = std::make_unique<platform::UnitInterstitial>(androidInterstitialId);
    interstitial_->Closed.Add<&AdmobController::HandleInterstitialClosed>(this);
    interstitial_->Load();
}

bool AdmobController::IsInterstitialReady() {
    if (interstitial_ && interstitial_->IsLoaded()) return true;
    RequestInterstitial();
    return false;
}

void AdmobController::ShowInterstitial(float delay) { StartCoroutine(CRShowInterstitial(delay)); }

platform::Routine AdmobController::CRShowInterstitial(float delay) {
    co_await platform::WaitSeconds{delay};
    // Asked again after the wait, since the ad may have been replaced meanwhile. If it is not
    // loaded, this showing is skipped and only a load starts.
    if (interstitial_ && interstitial_->IsLoaded())
        interstitial_->Show();
    else
        RequestInterstitial();
}

// --- rewarded video ----------------------------------------------------------------------------

void AdmobController::RequestRewardedVideo() {
    if (rewardBasedVideo_) rewardBasedVideo_->Load(androidRewardedBaseVideoId);
}

bool AdmobController::IsRewardedVideoReady() {
    if (rewardBasedVideo_ && rewardBasedVideo_->IsLoaded()) return true;
    RequestRewardedVideo();
    return false;
}

void AdmobController::ShowRewardedVideo(float delay) { StartCoroutine(CRShowRewardedVideoAd(delay)); }

platform::Routine AdmobController::CRShowRewardedVideoAd(float delay) {
    co_await platform::WaitSecondsRealtime{delay};
    if (rewardBasedVideo_ && rewardBasedVideo_->IsLoaded()) {
        rewardBasedVideo_->Show();
    } else {
        RequestRewardedVideo();
        // Ends the pending request at once, so a revive offer need not sit through the AdManager's
        // time-out.
        if (AdManager* ads = ServicesManager::Ads()) ads->OnRewardedVideoNotShown();
    }
}

// --- network events ----------------------------------------------------------------------------

void AdmobController::HandleInterstitialClosed() { interstitialClosed_.store(true); }
void AdmobController::HandleRewardBasedVideoRewarded() { isCompletedRewardedVideo.store(true); }
void AdmobController::HandleRewardBasedVideoClosed() { rewardedVideoClosed_.store(true); }
void AdmobController::HandleRewardBasedVideoFailedToShow() { rewardedVideoFailed_.store(true); }

void AdmobController::Update() {
    // The next interstitial is loaded at once.
    if (interstitialClosed_.exchange(false)) RequestInterstitial();
    if (rewardedVideoClosed_.exchange(false)) {
        // Taking the completion down along with the closing keeps it from crediting the next
        // video. Closed alone yields false; closed and rewarded before the same update yield true
        // in either order.
        const bool completed = isCompletedRewardedVideo.exchange(false);
        if (AdManager* ads = ServicesManager::Ads()) ads->OnRewardedVideoClosed(completed);
        RequestRewardedVideo();
    }
    if (rewardedVideoFailed_.exchange(false)) {
        // A completion left from the failed video must not count for the next one.
        isCompletedRewardedVideo.store(false);
        if (AdManager* ads = ServicesManager::Ads()) ads->OnRewardedVideoNotShown();
        RequestRewardedVideo();
    }
}

void AdmobController::Reflect(platform::TypeBuilder<AdmobController>& t) {
    t.Field("androidAdmobAppId", &AdmobController::androidAdmobAppId)
        .Field("androidBannerId", &AdmobController::androidBannerId)
        .Field("bannerPosition", &AdmobController::bannerPosition)
        .Field("androidInterstitialId", &AdmobController::androidInterstitialId)
        .Field("androidRewardedBaseVideoId", &AdmobController::androidRewardedBaseVideoId);
    t.Check([](const AdmobController& self, const platform::ContentCheck& c) {
        if (self.bannerPosition != 0 && self.bannerPosition != 1) c.Fail("bannerPosition", "0 (top) or 1 (bottom)");
    });
}

TOLVANE_REGISTER_COMPONENT(AdmobController);

}  // namespace Tolvane
