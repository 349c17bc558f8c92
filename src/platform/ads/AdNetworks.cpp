/*
 * Keeps the ad state of the current engine and decides which full-screen ad owns the screen. Ads
 * add themselves to a list that Tick walks; a full-screen ad that lasts goes through Cover, which
 * freezes time and sound, and leaves through Uncover, which gives them back. All of it reaches the
 * state through S(), so a current AdWorld has to exist.
 */
#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <vector>

#include "platform/ads/PlacementAds.h"
#include "platform/ads/UnitAds.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
AdWorld& S() { return AdWorld::current(); }
}  // namespace

AdWorld::AdWorld() { ads.reserve(16); }

AdWorld::~AdWorld() {
    // The owned ads go before the list they unregister from.
    rewardedVideo.reset();
    placementState.reset();
}

SimulatedNetwork& AdNetworks::Admob() { return S().admob; }
SimulatedNetwork& AdNetworks::Placement() { return S().placement; }

void AdNetworks::Configure(const AdSettings& settings) {
    S().settings = settings;
    S().admob.Configure(settings.admob);
    S().placement.Configure(settings.placement);
}

const AdSettings& AdNetworks::Settings() { return S().settings; }
void AdNetworks::SetCommandLine(std::string spec) { S().commandLine = std::move(spec); }
const std::string& AdNetworks::CommandLine() { return S().commandLine; }
void AdNetworks::SetScreen(AdScreen* screen) { S().screen = screen; }
AdScreen* AdNetworks::Screen() { return S().screen; }

void AdNetworks::Tick() {
    // Index loop: an ad that ends may make its owner load or create another one.
    for (size_t i = 0; i < S().ads.size(); ++i) S().ads[i]->Tick();
}

SimulatedAd* AdNetworks::Showing() { return S().covering; }

double AdNetworks::ShowingSecondsLeft() {
    if (!S().covering) return 0;
    // coverEndAt is in unscaled time, which keeps running at time scale 0. The clamp matters
    // between the end time passing and the Tick that ends the ad.
    return std::max(0.0, S().coverEndAt - static_cast<double>(Time::unscaledTime()));
}

void AdNetworks::CloseShowing() {
    if (SimulatedAd* ad = S().covering) ad->End(AdOutcome::ClosedEarly);
}

void AdNetworks::Forget() {
    UnitAds::Forget();
    PlacementAds::Forget();
    // This has to come before the screen is dropped, because Uncover hides the panel through it.
    if (S().covering) Uncover(S().covering);
    S().screen = nullptr;
    S().commandLine.clear();
    Configure(AdSettings{});
}

void AdNetworks::Register(SimulatedAd* ad) { S().ads.push_back(ad); }

void AdNetworks::Unregister(SimulatedAd* ad) {
    auto& ads = S().ads;
    ads.erase(std::remove(ads.begin(), ads.end(), ad), ads.end());
}

void AdNetworks::Cover(SimulatedAd* ad, double seconds, double endAt) {
    // Uncovering first puts the game's own scale back before it is saved below. With a scale of 1
    // the second ad saves 1 again; otherwise it would save 0 and the game would stay frozen
    // afterwards.
    if (S().covering) Uncover(S().covering);  // one full-screen ad at a time
    S().covering = ad;
    S().coverEndAt = endAt;
    S().savedTimeScale = Time::timeScale();
    Time::timeScale(0);
    AudioBackend::Current().PauseAll(true);
    if (AdScreen* screen = S().screen) screen->ShowPanel(ad->kind(), ad->network().name(), seconds);
}

void AdNetworks::Uncover(SimulatedAd* ad) {
    // An ad pushed aside by a later one, or one that never covered, still calls this when it ends
    // and must not lift another ad's cover.
    if (S().covering != ad) return;
    S().covering = nullptr;
    Time::timeScale(S().savedTimeScale);
    AudioBackend::Current().PauseAll(false);
    if (AdScreen* screen = S().screen) screen->HidePanel();
}

}  // namespace platform
