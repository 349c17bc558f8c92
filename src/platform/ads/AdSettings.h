#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Whether a load request of a simulated network gets an ad.
enum class AdFill : uint8_t {
    Always,
    Never,
    EveryNth,  // the nth, 2nth, ... request of the network
    Rate,      // each request with probability `rate`, from the network's own seeded generator
};

// How one shown ad ends.
enum class AdOutcome : uint8_t {
    Watched,      // to the end (a rewarded video earns its reward)
    ClosedEarly,  // the player closed it before the end
    Skipped,      // the player skipped it
    ShowFailed,   // the network could not show it
    Error,        // the network reported an error instead of showing it
    NoCallback,   // shown, and the network never says how it ended
};

const char* ToString(AdOutcome outcome);

// The behaviour of one simulated network.
struct AdNetworkSettings {
    AdFill fill = AdFill::Always;
    int everyNth = 1;
    double rate = 1;
    uint64_t seed = 1;
    // Seconds of real time from a load request to its answer (filled or not).
    double latency = 0;
    // Seconds of real time a shown ad covers the screen before it ends by itself; 0 ends it
    // inside the show call, so the game never stands still for it.
    double duration = 0;
    AdOutcome outcome = AdOutcome::Watched;
    // Unit network only: a watched rewarded video raises "rewarded" before "closed".
    bool rewardedBeforeClosed = true;
    // Callbacks run on a thread of their own (the main loop waits for them to return).
    bool callbackThread = false;
};

struct AdSettings {
    AdNetworkSettings admob;
    AdNetworkSettings placement;
};

// Applies a spec such as "admob=fill:always,latency:1;placement=fill:0.5,outcome:skipped" on top
// of `settings`: networks and keys left out keep their values. Keys: fill (always | never |
// everyN | a rate from 0 to 1), latency and duration (seconds, 0 to 3600), outcome (watched |
// closed | skipped | failed | error | none), order (rewarded-first | closed-first, admob only),
// seed (a whole number), thread (on | off). Returns false with a message naming the bad part;
// `settings` is left unchanged then.
[[nodiscard]] bool ParseAdSpec(std::string_view spec, AdSettings& settings, std::string& error);

}  // namespace platform
