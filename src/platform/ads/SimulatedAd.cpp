/*
 * Runs one simulated ad through its states: Empty, Loading, Loaded, Showing and back to Empty.
 * RequestLoad draws the answer and sets its due time, Advance delivers it, StartShow puts the ad
 * up and End takes it down, with hooks for the derived network at each stage. Tick drives the
 * timed steps in real time, so a frozen game does not hold them up. SimulatedNetwork supplies the
 * settings and the counted or seeded fill decisions.
 */
#include "platform/ads/SimulatedAd.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

double Now() { return static_cast<double>(Time::unscaledTime()); }

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

const char* ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "unknown";
}

// Counters and generator start over, so the same settings and the same order of requests give the
// same fills.
void SimulatedNetwork::Configure(const AdNetworkSettings& settings) {
    settings_ = settings;
    requests_ = 0;
    shows_ = 0;
    rng_ = settings.seed;
}

bool SimulatedNetwork::DrawFill() {
    ++requests_;
    switch (settings_.fill) {
        case AdFill::Always: return true;
        case AdFill::Never: return false;
        case AdFill::EveryNth: return requests_ % settings_.everyNth == 0;
        // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, so rate 0
        // never fills and rate 1 does so each time.
        case AdFill::Rate: return static_cast<double>(SplitMix(rng_) >> 11) * 0x1.0p-53 < settings_.rate;
    }
    return false;
}

SimulatedAd::SimulatedAd(SimulatedNetwork& network, AdKind kind) : network_(network), kind_(kind) {
    AdNetworks::Register(this);
}

SimulatedAd::~SimulatedAd() {
    if (state_ == State::Showing && kind_ != AdKind::Banner) AdNetworks::Uncover(this);
    AdNetworks::Unregister(this);
}

void SimulatedAd::Trace(const char* action, const char* outcome) const {
    auto line = Trace::Event("ad");
    line.Str("kind", ToString(kind_)).Str("network", network_.name()).Str("action", action);
    if (outcome) line.Str("outcome", outcome);
}

void SimulatedAd::RequestLoad() {
    Advance();
    if (state_ == State::Loaded || state_ == State::Showing) return;
    Trace("request");
    // The answer is drawn now and only revealed after the latency, so fills follow the order of
    // requests, not of answers.
    filled_ = network_.DrawFill();
    state_ = State::Loading;
    readyAt_ = Now() + network_.settings().latency;
    Advance();
}

void SimulatedAd::Advance() {
    // The small margin lets a due time missed by rounding count as reached. A request at 10 with
    // latency 1 is answered once the clock reads about 11.
    if (state_ != State::Loading || Now() + 1e-6 < readyAt_) return;
    state_ = filled_ ? State::Loaded : State::Empty;
    // A refused load goes back to Empty without calling a hook; the owner finds out from the
    // state.
    if (!filled_) return;
    Trace("ready");
    OnLoaded();
}

bool SimulatedAd::Loaded() { return state() == State::Loaded; }

bool SimulatedAd::StartShow() {
    if (!Loaded()) return false;
    Trace("show");
    network_.CountShow();
    state_ = State::Showing;
    OnShown();
    if (kind_ == AdKind::Banner) {
        if (AdScreen* screen = AdNetworks::Screen()) screen->ShowBanner(network_.name(), bannerPosition_);
        return true;
    }
    const AdNetworkSettings& s = network_.settings();
    // These cases end inside the call without ever covering the game. The result is still true,
    // since the show was accepted and its ending is reported through OnEnded.
    if (s.outcome == AdOutcome::ShowFailed || s.outcome == AdOutcome::Error || s.duration <= 0) {
        End(s.outcome);
        return true;
    }
    endAt_ = Now() + s.duration;
    AdNetworks::Cover(this, s.duration, endAt_);
    return true;
}

void SimulatedAd::End(AdOutcome outcome) {
    if (state_ != State::Showing) return;
    // Set before the hook runs, so that OnEnded can request the next load and a second End does
    // nothing.
    state_ = State::Empty;
    Trace("closed", ToString(outcome));
    if (kind_ == AdKind::Banner) {
        if (AdScreen* screen = AdNetworks::Screen()) screen->HideBanner(network_.name());
        return;
    }
    AdNetworks::Uncover(this);
    OnEnded(outcome);
}

// Drops the ad without calling OnEnded. A load under way is abandoned too, because Advance only
// acts on Loading.
void SimulatedAd::Discard() {
    if (state_ == State::Showing) {
        if (kind_ == AdKind::Banner) {
            if (AdScreen* screen = AdNetworks::Screen()) screen->HideBanner(network_.name());
        } else {
            AdNetworks::Uncover(this);
        }
    }
    state_ = State::Empty;
}

void SimulatedAd::Tick() {
    Advance();
    // Banners have no end time and stay until End or Discard. With the outcome NoCallback the ad
    // still ends here, so the game gets its time and sound back.
    if (state_ == State::Showing && kind_ != AdKind::Banner && Now() + 1e-6 >= endAt_) End(network_.settings().outcome);
}

}  // namespace platform
