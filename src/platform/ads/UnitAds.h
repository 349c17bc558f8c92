#pragma once
#include <string>
#include <string_view>

#include "platform/ads/SimulatedAd.h"
#include "platform/core/Event.h"

namespace platform {

// The simulated network that addresses its ads by ad unit id: an interstitial object per
// unit, one rewarded video for the whole app, and banner views. Events are raised on the main
// loop, or on the network's callback thread when its settings ask for it; handlers that run
// there may only set flags.
class UnitAds {
public:
    static void Initialize(std::string_view appId);
    static bool Initialized();
    static const std::string& AppId();
    static void Forget();  // AdNetworks::Forget
};

class UnitInterstitial final : public SimulatedAd {
public:
    explicit UnitInterstitial(std::string adUnitId);
    const std::string& adUnitId() const { return adUnitId_; }

    Event<> Closed;
    Event<> FailedToShow;

    void Load() { RequestLoad(); }
    [[nodiscard]] bool IsLoaded() { return Loaded(); }
    // Nothing happens unless loaded.
    void Show() { (void)StartShow(); }

protected:
    void OnEnded(AdOutcome outcome) override;

private:
    std::string adUnitId_;
};

class UnitRewardedVideo final : public SimulatedAd {
public:
    // The one rewarded video of the app.
    static UnitRewardedVideo& Instance();

    Event<> Closed;
    Event<> Rewarded;  // the video earned its reward; may come before or after Closed
    Event<> FailedToShow;

    // A request for `adUnitId`; one while loaded or showing is ignored.
    void Load(std::string_view adUnitId);
    [[nodiscard]] bool IsLoaded() { return Loaded(); }
    // Nothing happens unless loaded.
    void Show() { (void)StartShow(); }
    const std::string& adUnitId() const { return adUnitId_; }

    // Forgets the loaded video and every handler (AdNetworks::Forget).
    void Forget();

protected:
    void OnEnded(AdOutcome outcome) override;

private:
    UnitRewardedVideo();
    std::string adUnitId_;
};

// A banner view: once loaded it shows itself at its position; destroying it removes it.
class UnitBanner final : public SimulatedAd {
public:
    // position: 0 top, 1 bottom.
    UnitBanner(std::string adUnitId, int position);
    ~UnitBanner() override;
    void Load() { RequestLoad(); }
    void Hide();
    int position() const { return position_; }

protected:
    void OnEnded(AdOutcome) override {}
    void OnLoaded() override;

private:
    std::string adUnitId_;
    int position_;
};

}  // namespace platform
