/*
 * Puts the simulated ads on screen. While enabled, the component is registered with the ad
 * networks as their screen, and the panel and banner calls arrive through that interface. A panel
 * call sets the texts and may start a countdown, which Update then keeps current. A banner call
 * places the strip and records the screen edge it takes; that edge stays reserved for the other
 * screens, and is measured again in Update, until the banner is hidden or the component destroyed.
 */
#include "screens/AdViewController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"

namespace {

// A reference that is not set is skipped, so callers pass get() results unchecked.
void SetActive(platform::RectTransform* rect, bool active) {
    if (rect) rect->gameObject().SetActive(active);
}

// The empty string after the switch covers a value that matches none of the three cases.
const char* KindLine(platform::AdKind kind) {
    switch (kind) {
        case platform::AdKind::Banner: return "BANNER";
        case platform::AdKind::Interstitial: return "INTERSTITIAL";
        case platform::AdKind::Rewarded: return "REWARDED VIDEO";
    }
    return "";
}

}  // namespace

void AdViewController::OnEnable() {
    platform::AdNetworks::SetScreen(this);
    SetActive(panelTrans.get(), false);
    SetActive(bannerTrans.get(), false);
}

void AdViewController::OnDisable() {
    // Clears the registration only if it is still this object's; a screen that registered in the
    // meantime keeps its place.
    if (platform::AdNetworks::Screen() == this) platform::AdNetworks::SetScreen(nullptr);
}

// The texts are set before the panel is up, so a panel that comes and goes inside one call
// leaves nothing in the trace.
void AdViewController::ShowPanel(platform::AdKind kind, const char* network, double seconds) {
    if (platform::Text* k = kindTxt.get()) k->SetText(KindLine(kind));
    if (platform::Text* n = networkTxt.get()) n->SetText(std::string("network: ") + (network ? network : ""));
    // An interstitial, or a rewarded video without a positive length, gets the panel with no
    // countdown.
    counting_ = kind == platform::AdKind::Rewarded && seconds > 0;
    // Marks that no number has been written yet, so the Update call below writes the first one
    // even if it equals the last number of an earlier video.
    shownSeconds_ = -1;
    SetActive(countdownTrans.get(), counting_);
    Update();
    SetActive(panelTrans.get(), true);
}

void AdViewController::HidePanel() {
    counting_ = false;
    SetActive(panelTrans.get(), false);
}

// Unit network: 0 top, 1 bottom, full width. Placement network: top left, centre, right,
// bottom left, centre, right, then the middle of the screen.
void AdViewController::ShowBanner(const char* network, int position) {
    platform::RectTransform* strip = bannerTrans.get();
    if (!strip) return;
    const std::string name = network ? network : "";
    float x = 0.5f, y = 0;
    bool fullWidth = true;
    if (name == "admob") {
        y = position == 0 ? 1.f : 0.f;
    } else {
        fullWidth = false;
        // A position outside 0 to 6 falls back to 4, bottom centre. Position 5 gives y 0 and x (5
        // % 3) * 0.5 = 1, the bottom right corner.
        const int p = position < 0 || position > 6 ? 4 : position;
        y = p == 6 ? 0.5f : p < 3 ? 1.f : 0.f;
        x = p == 6 ? 0.5f : static_cast<float>(p % 3) * 0.5f;
    }
    if (fullWidth) {
        // The anchors span the full width, so a width delta of 0 means exactly as wide as the
        // parent. The pivot sits on the same edge as the anchors, which makes the zero
        // anchoredPosition below flush with it.
        strip->SetAnchors({0, y}, {1, y}, {0.5f, y});
        strip->sizeDelta = {0, bannerHeight};
    } else {
        strip->SetAnchors({x, y}, {x, y}, {x, y});
        strip->sizeDelta = {960, bannerHeight};
    }
    strip->anchoredPosition = {0, 0};
    if (platform::Text* t = bannerTxt.get()) t->SetText("TEST BANNER  \xc2\xb7  " + name);
    SetActive(strip, true);
    // The screens lay themselves out above (or below) the strip instead of under it; a banner
    // in the middle of the screen covers what it covers.
    bannerEdge_ = y == 0.f ? Edge::Bottom : y == 1.f ? Edge::Top : Edge::None;
    ReserveBannerStrip();
}

void AdViewController::HideBanner(const char*) {
    SetActive(bannerTrans.get(), false);
    bannerEdge_ = Edge::None;
    // With no edge set this reserves 0 on both sides. It has to be called here because Update
    // skips the reservation once the edge is None.
    ReserveBannerStrip();
}

void AdViewController::OnDestroy() {
    // The reservation is held by the screen, not by this component, so it would outlast the strip
    // if it were not given back.
    bannerEdge_ = Edge::None;
    ReserveBannerStrip();
}

// In pixels of the current screen, so it follows a resized window.
void AdViewController::ReserveBannerStrip() {
    // The tighter of the two ratios to 1080 x 1920 counts: a 540 x 1920 window gives min(0.5, 1) =
    // 0.5, so a height of 150 reserves 75 pixels.
    const float scale = std::min(static_cast<float>(platform::Screen::width()) / 1080.f,
                                 static_cast<float>(platform::Screen::height()) / 1920.f);
    const float px = bannerHeight * scale;
    platform::Screen::ReserveEdges(bannerEdge_ == Edge::Bottom ? px : 0, bannerEdge_ == Edge::Top ? px : 0);
}

void AdViewController::CloseAdBtn() { platform::AdNetworks::CloseShowing(); }

void AdViewController::Update() {
    // Comes before the countdown check, since a banner needs this with no video running.
    if (bannerEdge_ != Edge::None) ReserveBannerStrip();
    if (!counting_) return;
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the end. The small subtraction
    // keeps a rounding error just above 5 from showing as 6.
    const long long left = static_cast<long long>(std::ceil(platform::AdNetworks::ShowingSecondsLeft() - 1e-6));
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    if (platform::Text* t = countdownTxt.get()) t->SetText(left);
}

void AdViewController::Reflect(platform::TypeBuilder<AdViewController>& t) {
    t.Field("panelTrans", &AdViewController::panelTrans)
        .Field("kindTxt", &AdViewController::kindTxt)
        .Field("networkTxt", &AdViewController::networkTxt)
        .Field("countdownTrans", &AdViewController::countdownTrans)
        .Field("countdownTxt", &AdViewController::countdownTxt)
        .Field("bannerTrans", &AdViewController::bannerTrans)
        .Field("bannerTxt", &AdViewController::bannerTxt)
        .Field("bannerHeight", &AdViewController::bannerHeight);
}

TOLVANE_REGISTER_COMPONENT(AdViewController);
TOLVANE_REGISTER_UI_HANDLER(AdViewController, CloseAdBtn);
