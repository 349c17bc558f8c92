/*
 * Implements the ads addressed by name on top of SimulatedAd. Find makes a Placement the first
 * time a name is used; loading and showing run through the base class, whose OnLoaded, OnShown and
 * OnEnded hooks are turned into listener calls by Tell. After a full-screen ad ends, the placement
 * asks for its next load itself. The single banner is kept apart, tells listeners nothing and has
 * to be loaded again by the caller. All state hangs off the current AdWorld.
 */
#include "platform/ads/PlacementAds.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ads/AdNetworks.h"

namespace platform {

const char* ToString(PlacementResult result) {
    switch (result) {
        case PlacementResult::Failed: return "failed";
        case PlacementResult::Skipped: return "skipped";
        case PlacementResult::Finished: return "finished";
    }
    return "unknown";
}

namespace detail {

class Placement;

struct PlacementState {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::vector<PlacementListener*> listeners;
    std::vector<std::unique_ptr<Placement>> placements;
    std::unique_ptr<Placement> banner;
    int bannerPosition = 4;
};

}  // namespace detail

namespace {

using detail::Placement;
using detail::PlacementState;

PlacementState& P() {
    AdWorld& w = AdWorld::current();
    // Created on first use, so an engine that never touches this network has no such state.
    if (!w.placementState) w.placementState.reset(new PlacementState);
    return *w.placementState;
}

AdKind KindOf(std::string_view name) {
    // find is case-sensitive; leaving out the first letter matches both "Rewarded" and "rewarded".
    return name.find("ewarded") != std::string_view::npos ? AdKind::Rewarded : AdKind::Interstitial;
}

}  // namespace

namespace detail {

class Placement final : public SimulatedAd {
public:
    Placement(std::string name, AdKind kind) : SimulatedAd(AdNetworks::Placement(), kind), name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    template <class F>
    void Tell(F&& call) {
        // `call` is captured by reference, so Deliver has to finish running it before it returns.
        network().Deliver([&call] {
            for (PlacementListener* l : P().listeners) call(*l);
        });
    }

protected:
    void OnLoaded() override {
        if (kind() != AdKind::Banner) Tell([this](PlacementListener& l) { l.OnPlacementReady(name_); });
    }
    // A start is not announced when the settings say the show will fail; listeners then hear only
    // the failure from OnEnded.
    void OnShown() override {
        if (kind() != AdKind::Banner && network().settings().outcome != AdOutcome::ShowFailed &&
            network().settings().outcome != AdOutcome::Error)
            Tell([this](PlacementListener& l) { l.OnPlacementStart(name_); });
    }
    // The base class has already set the state to Empty, so the load at the end can go through.
    // With zero latency and a fill, listeners hear the finish and then the next ready inside the
    // same call. NoCallback tells them nothing about the ending but still loads again.
    void OnEnded(AdOutcome outcome) override {
        switch (outcome) {
            case AdOutcome::Watched: Finish(PlacementResult::Finished); break;
            case AdOutcome::ClosedEarly:
            case AdOutcome::Skipped: Finish(PlacementResult::Skipped); break;
            case AdOutcome::ShowFailed: Finish(PlacementResult::Failed); break;
            case AdOutcome::Error:
                Tell([this](PlacementListener& l) { l.OnPlacementError(name_, "show error"); });
                break;
            case AdOutcome::NoCallback: break;
        }
        // The network caches the next ad of this placement by itself.
        RequestLoad();
    }

private:
    void Finish(PlacementResult result) {
        Tell([this, result](PlacementListener& l) { l.OnPlacementFinish(name_, result); });
    }
    std::string name_;
};

// Defined here because deleting needs the complete PlacementState and Placement, which the header
// only declares or does not know.
void PlacementStateDeleter::operator()(PlacementState* state) const { delete state; }

}  // namespace detail

namespace {

// The returned reference stays valid when the vector grows, since the vector holds pointers. It
// ends when Forget clears the list.
Placement& Find(std::string_view name) {
    for (auto& p : P().placements)
        if (p->name() == name) return *p;
    P().placements.push_back(std::make_unique<Placement>(std::string(name), KindOf(name)));
    return *P().placements.back();
}

}  // namespace

void PlacementAds::Initialize(std::string_view gameId, bool testMode) {
    P().initialized = true;
    P().gameId = gameId;
    P().testMode = testMode;
}
bool PlacementAds::Initialized() { return P().initialized; }
bool PlacementAds::TestMode() { return P().testMode; }

void PlacementAds::AddListener(PlacementListener* listener) {
    if (std::find(P().listeners.begin(), P().listeners.end(), listener) == P().listeners.end())
        P().listeners.push_back(listener);
}

void PlacementAds::RemoveListener(PlacementListener* listener) {
    auto& l = P().listeners;
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

bool PlacementAds::IsReady(std::string_view placement) {
    Placement& p = Find(placement);
    // An empty placement draws again at each call. With "every3" and no latency, two calls are
    // refused and the third returns true at once, so polling uses up the network's request count.
    if (p.state() == SimulatedAd::State::Empty) p.RequestLoad();
    return p.Loaded();
}

void PlacementAds::Show(std::string_view placement) {
    Placement& p = Find(placement);
    if (p.StartShow()) return;
    // The request may be answered on the spot, in which case listeners hear ready first and then
    // the error. This call still shows nothing; the caller has to call Show again.
    if (p.state() == SimulatedAd::State::Empty) p.RequestLoad();
    p.Tell([&p](PlacementListener& l) { l.OnPlacementError(p.name(), "placement not ready"); });
}

bool PlacementAds::BannerIsLoaded() {
    if (!P().banner) return false;
    const SimulatedAd::State s = P().banner->state();
    return s == SimulatedAd::State::Loaded || s == SimulatedAd::State::Showing;
}

void PlacementAds::BannerLoad(std::string_view placement) {
    if (!P().banner || P().banner->name() != placement)
        P().banner = std::make_unique<Placement>(std::string(placement), AdKind::Banner);
    P().banner->RequestLoad();
}

void PlacementAds::BannerSetPosition(int position) {
    // Kept outside the banner so that a position set before any banner exists is applied by
    // BannerShow.
    P().bannerPosition = position;
    if (P().banner) P().banner->bannerPosition(position);
}

void PlacementAds::BannerShow(std::string_view placement) {
    if (!P().banner || P().banner->name() != placement) return;
    P().banner->bannerPosition(P().bannerPosition);
    (void)P().banner->StartShow();
}

void PlacementAds::BannerHide(bool destroy) {
    if (!P().banner) return;
    // Ending a showing banner hides its strip and leaves it Empty, so BannerLoad is needed before
    // it can show again. A banner that is loaded but not showing is left as it is unless `destroy`
    // is set.
    P().banner->End(AdOutcome::ClosedEarly);
    if (destroy) P().banner.reset();
}

// Resets the contents but keeps the state object. An ad still covering the screen is uncovered by
// its destructor, and no finish is reported for it.
void PlacementAds::Forget() {
    PlacementState& s = P();
    s.initialized = false;
    s.testMode = false;
    s.gameId.clear();
    s.listeners.clear();
    s.placements.clear();
    s.banner.reset();
    s.bannerPosition = 4;
}

}  // namespace platform
