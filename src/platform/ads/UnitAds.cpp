#include "platform/ads/UnitAds.h"

#include "platform/ads/AdNetworks.h"

namespace platform {

namespace {
struct UnitState {
    bool initialized = false;
    std::string appId;
};
UnitState& U() {
    static UnitState s;
    return s;
}
}  // namespace

void UnitAds::Initialize(std::string_view appId) {
    U().initialized = true;
    U().appId = appId;
}
bool UnitAds::Initialized() { return U().initialized; }
const std::string& UnitAds::AppId() { return U().appId; }

void UnitAds::Reset() {
    U() = {};
    UnitRewardedVideo::Instance().Forget();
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
    static UnitRewardedVideo video;
    return video;
}

UnitRewardedVideo::UnitRewardedVideo() : SimulatedAd(AdNetworks::Admob(), AdKind::Rewarded) {}

void UnitRewardedVideo::Load(std::string_view adUnitId) {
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

UnitBanner::~UnitBanner() { Hide(); }

void UnitBanner::OnLoaded() { (void)StartShow(); }

void UnitBanner::Hide() { End(AdOutcome::ClosedEarly); }

}  // namespace platform
