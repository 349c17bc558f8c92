#pragma once
#include <cstdint>
#include <thread>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSettings.h"

namespace platform {

// The shared behaviour of one simulated network: its settings, its fill draws and how its
// callbacks are delivered.
class SimulatedNetwork {
public:
    explicit SimulatedNetwork(const char* name) : name_(name) {}
    const char* name() const { return name_; }
    const AdNetworkSettings& settings() const { return settings_; }
    // New settings start the request count and the fill generator afresh.
    void Configure(const AdNetworkSettings& settings);

    // Counts a load request and decides whether it is filled.
    bool DrawFill();
    int requests() const { return requests_; }
    int shows() const { return shows_; }
    void CountShow() { ++shows_; }

    // Runs a callback of this network: on a thread of its own when the settings ask for it. The
    // main loop waits for it, so a run stays reproducible while the receiver still has to be
    // safe against another thread.
    template <class F>
    void Deliver(F&& callback) {
#if TOLVANE_WEB
        callback();  // the web build has no threads
#else
        if (settings_.callbackThread) {
            std::thread t(std::forward<F>(callback));
            t.join();
        } else {
            callback();
        }
#endif
    }

private:
    const char* name_;
    AdNetworkSettings settings_;
    int requests_ = 0;
    int shows_ = 0;
    uint64_t rng_ = 0;
};

// One ad of a simulated network (an interstitial, a rewarded video, a banner): it loads with
// the network's latency and fill, shows, and ends with the network's outcome. Time is the
// engine's unscaled clock, so loads and videos run on while the game stands still under an ad,
// and a headless run at a fixed step repeats itself exactly.
class SimulatedAd {
public:
    enum class State : uint8_t { Empty, Loading, Loaded, Showing };

    SimulatedAd(SimulatedNetwork& network, AdKind kind);
    virtual ~SimulatedAd();
    SimulatedAd(const SimulatedAd&) = delete;
    SimulatedAd& operator=(const SimulatedAd&) = delete;

    // A load request; with no latency it is answered at once. A request while loaded or
    // showing is ignored, as the networks keep one ad per slot.
    void RequestLoad();
    // Answers a pending load whose time has come.
    [[nodiscard]] bool Loaded();
    [[nodiscard]] State state() { return Advance(), state_; }
    AdKind kind() const { return kind_; }
    SimulatedNetwork& network() const { return network_; }

    // Shows a loaded ad and returns true; false (nothing happens) when none is loaded. A failed
    // show or an error ends it at once; otherwise it covers the screen for the network's
    // duration (a banner stays until hidden).
    bool StartShow();
    // Ends a showing ad (its time is up, or the panel was closed) with `outcome`.
    void End(AdOutcome outcome);
    // Called once per frame through AdNetworks::Tick.
    void Tick();
    // Drops a pending or loaded ad; a showing one leaves the screen without any callback.
    void Discard();
    // Where a banner shows, in the network's own position values.
    void bannerPosition(int position) { bannerPosition_ = position; }
    int bannerPosition() const { return bannerPosition_; }

protected:
    // The network's events for an ad that ended; runs after the ad left the screen.
    virtual void OnEnded(AdOutcome outcome) = 0;
    // A load was filled (unit banners show themselves then).
    virtual void OnLoaded() {}
    // A show has begun (before a failed show or a zero duration ends it again).
    virtual void OnShown() {}

private:
    void Advance();
    void Trace(const char* action, const char* outcome = nullptr) const;

    SimulatedNetwork& network_;
    AdKind kind_;
    State state_ = State::Empty;
    bool filled_ = false;
    double readyAt_ = 0;
    double endAt_ = 0;
    int bannerPosition_ = 0;
};

}  // namespace platform
