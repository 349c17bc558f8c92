#pragma once
#include <string>
#include <string_view>

#include "platform/ads/SimulatedAd.h"

namespace platform {

enum class PlacementResult : uint8_t { Failed, Skipped, Finished };
const char* ToString(PlacementResult result);

// What the placement network tells its listeners. Called on the main loop, or on the
// network's callback thread when its settings ask for it.
class PlacementListener {
public:
    virtual ~PlacementListener() = default;
    virtual void OnPlacementReady(std::string_view placement) = 0;
    virtual void OnPlacementError(std::string_view placement, std::string_view message) = 0;
    virtual void OnPlacementStart(std::string_view placement) = 0;
    virtual void OnPlacementFinish(std::string_view placement, PlacementResult result) = 0;
};

// The simulated network that addresses its ads by placement name. It loads a placement the
// first time it is asked about it and again after each show or refused fill, by itself.
// A placement whose name contains "ewarded" counts as a rewarded video, others as
// interstitials (what the network's own setup would say).
class PlacementAds {
public:
    static void Initialize(std::string_view gameId, bool testMode);
    static bool Initialized();
    static bool TestMode();
    // A listener stays registered until removed; remove it before it goes away.
    static void AddListener(PlacementListener* listener);
    static void RemoveListener(PlacementListener* listener);

    [[nodiscard]] static bool IsReady(std::string_view placement);
    // A placement that is not ready reports an error to the listeners instead of showing.
    static void Show(std::string_view placement);

    [[nodiscard]] static bool BannerIsLoaded();
    static void BannerLoad(std::string_view placement);
    // 0 top left, 1 top centre, 2 top right, 3 bottom left, 4 bottom centre, 5 bottom right, 6 centre.
    static void BannerSetPosition(int position);
    static void BannerShow(std::string_view placement);
    static void BannerHide(bool destroy);

    static void Forget();  // AdNetworks::Forget
};

}  // namespace platform
