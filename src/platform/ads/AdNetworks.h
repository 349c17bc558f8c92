#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/SimulatedAd.h"
#include "platform/core/Current.h"

namespace platform {

class UnitRewardedVideo;
namespace detail {
struct PlacementState;
struct PlacementStateDeleter {
    void operator()(PlacementState* state) const;
};
}  // namespace detail

// The engine's part that holds the simulated networks' state: settings, live ads, the network
// SDKs' own records. One per engine, so a new engine starts with networks that know nothing.
class AdWorld : public Current<AdWorld> {
public:
    AdWorld();
    ~AdWorld();

    // Declared first, destroyed last: the ads owned below unregister from it as they go.
    std::vector<SimulatedAd*> ads;
    SimulatedNetwork admob{"admob"};
    SimulatedNetwork placement{"placement"};
    AdSettings settings;
    std::string commandLine;
    AdScreen* screen = nullptr;
    SimulatedAd* covering = nullptr;
    double coverEndAt = 0;
    float savedTimeScale = 1;
    bool unitInitialized = false;
    std::string unitAppId;
    std::unique_ptr<UnitRewardedVideo> rewardedVideo;
    std::unique_ptr<detail::PlacementState, detail::PlacementStateDeleter> placementState;
};

// The simulated ad networks of this build: their settings, their live ads, and the screen the
// ads cover. While a full-screen ad covers the screen the game's time stands still (time
// scale 0) and its sound is paused; both come back when the ad ends. Main loop only, except
// where a network delivers its callbacks on a thread of its own.
class AdNetworks {
public:
    static SimulatedNetwork& Admob();
    static SimulatedNetwork& Placement();

    static void Configure(const AdSettings& settings);
    static const AdSettings& Settings();
    // The --ads text; the scene's ad simulator applies it over its own default.
    static void SetCommandLine(std::string spec);
    static const std::string& CommandLine();

    // Null: no visible ads (headless).
    static void SetScreen(AdScreen* screen);
    static AdScreen* Screen();

    // Answers due loads and ends ads whose time is up. Once per frame, from the ad simulator.
    static void Tick();

    // The full-screen ad on screen, or null.
    static SimulatedAd* Showing();
    // Seconds until the showing ad ends by itself; 0 when none shows.
    static double ShowingSecondsLeft();
    // The panel's close button: the showing ad ends as closed early.
    static void CloseShowing();

    // The simulator is going away: every ad, setting and screen is forgotten and the game gets
    // its time and sound back.
    static void Forget();

    // SimulatedAd only.
    static void Register(SimulatedAd* ad);
    static void Unregister(SimulatedAd* ad);
    static void Cover(SimulatedAd* ad, double seconds, double endAt);
    static void Uncover(SimulatedAd* ad);
};

}  // namespace platform
