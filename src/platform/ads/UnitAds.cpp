/*
 * Builds the interstitial, the rewarded video and the banner on SimulatedAd, which runs their
 * loading, showing and ending. The base calls OnEnded once an ad has ended; the interstitial and
 * the rewarded video turn the outcome into events there, through the network's Deliver, while the
 * banner raises none. The initialized flag, the app id and the one rewarded video are held by the
 * current AdWorld.
 */
#include "platform/ads/UnitAds.h"

#include "platform/ads/AdNetworks.h"

namespace platform {

void UnitAds::Initialize(std::string_view appId) {
    AdWorld::current().unitInitialized = true;
    AdWorld::current().unitAppId = appId;
}
bool UnitAds::Initialized() { return AdWorld::current().unitInitialized; }
const std::string& UnitAds::AppId() { return AdWorld::current().unitAppId; }

void UnitAds::Forget() {
    AdWorld& w = AdWorld::current();
    w.unitInitialized = false;
    w.unitAppId.clear();
    // There is no video before its first use. The object is emptied rather than destroyed, so
    // references from Instance() stay valid.
    if (w.rewardedVideo) w.rewardedVideo->Forget();
}

UnitInterstitial::UnitInterstitial(std::string adUnitId)
    : SimulatedAd(AdNetworks::Admob(), AdKind::Interstitial), adUnitId_(std::move(adUnitId)) {}

void UnitInterstitial::OnEnded(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Watched:
        case AdOutcome::ClosedEarly:
        case AdOutcome::Skipped: network().Deliver([this] { Closed.Invoke(); }); break;
        case AdOutcome::ShowFailed:
        case AdOutcome::Error: network().Deliver([this] { FailedToShow.Invoke(); }); break;
        case AdOutcome::NoCallback: break;
    }
}

UnitRewardedVideo& UnitRewardedVideo::Instance() {
    // One per app, as the network has it; made on first use, with the engine's networks.
    AdWorld& w = AdWorld::current();
    if (!w.rewardedVideo) w.rewardedVideo.reset(new UnitRewardedVideo);
    return *w.rewardedVideo;
}

UnitRewardedVideo::UnitRewardedVideo() : SimulatedAd(AdNetworks::Admob(), AdKind::Rewarded) {}

void UnitRewardedVideo::Load(std::string_view adUnitId) {
    // An ignored request must not rename the ad in the slot: with a video loaded for "a",
    // Load("b") leaves the id at "a".
    if (!Loaded() && state() != State::Showing) adUnitId_ = adUnitId;
    RequestLoad();
}

void UnitRewardedVideo::Forget() {
    Discard();
    Closed.Clear();
    Rewarded.Clear();
    FailedToShow.Clear();
    adUnitId_.clear();
}

void UnitRewardedVideo::OnEnded(AdOutcome outcome) {
    const bool rewardedFirst = network().settings().rewardedBeforeClosed;
    switch (outcome) {
        case AdOutcome::Watched:
            // Both events go into one callback, so they run in order on one thread. The order is
            // captured by value, so a handler cannot change it midway.
            network().Deliver([this, rewardedFirst] {
                if (rewardedFirst) Rewarded.Invoke();
                Closed.Invoke();
                if (!rewardedFirst) Rewarded.Invoke();
            });
            break;
        case AdOutcome::ClosedEarly:
        case AdOutcome::Skipped: network().Deliver([this] { Closed.Invoke(); }); break;
        case AdOutcome::ShowFailed:
        case AdOutcome::Error: network().Deliver([this] { FailedToShow.Invoke(); }); break;
        case AdOutcome::NoCallback: break;
    }
}

UnitBanner::UnitBanner(std::string adUnitId, int position)
    : SimulatedAd(AdNetworks::Admob(), AdKind::Banner), adUnitId_(std::move(adUnitId)), position_(position) {
    bannerPosition(position);
}

// Hiding here, while the object is still a UnitBanner, lets the base reach this class's OnEnded;
// in the base destructor that call would be pure virtual.
UnitBanner::~UnitBanner() { Hide(); }

void UnitBanner::OnLoaded() { (void)StartShow(); }

void UnitBanner::Hide() { End(AdOutcome::ClosedEarly); }

}  // namespace platform
