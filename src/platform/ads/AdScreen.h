#pragma once
#include <cstdint>

namespace platform {

enum class AdKind : uint8_t { Banner, Interstitial, Rewarded };
const char* ToString(AdKind kind);  // "banner", "interstitial", "rewarded"

// What makes a simulated ad visible. The window implements it (a full-screen test panel with
// a close button, a banner strip); headless runs have none. Called on the main loop only.
class AdScreen {
public:
    virtual ~AdScreen() = default;
    // A full-screen ad covers the game from now on. `seconds`: until it ends by itself, for a
    // countdown (AdNetworks::ShowingSecondsLeft reads it live). The panel's close button calls
    // AdNetworks::CloseShowing.
    virtual void ShowPanel(AdKind kind, const char* network, double seconds) = 0;
    virtual void HidePanel() = 0;
    // `position` is the network's own banner position value.
    virtual void ShowBanner(const char* network, int position) = 0;
    virtual void HideBanner(const char* network) = 0;
};

}  // namespace platform
