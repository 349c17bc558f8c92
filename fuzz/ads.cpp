// The --ads spec: what it accepts is a network that can be simulated; a refusal changes nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "platform/ads/AdSettings.h"

using namespace platform;

namespace {
// Aborting is what makes libFuzzer report the input as a failure; a returned value would not.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "ad spec breaks: %s\n", what);
    std::abort();
}

// Exact comparison, field by field: a NaN would count as a change, being unequal even to itself.
bool Same(const AdNetworkSettings& a, const AdNetworkSettings& b) {
    return a.fill == b.fill && a.everyNth == b.everyNth && a.rate == b.rate && a.seed == b.seed &&
           a.latency == b.latency && a.duration == b.duration && a.outcome == b.outcome &&
           a.rewardedBeforeClosed == b.rewardedBeforeClosed && a.callbackThread == b.callbackThread;
}

void Sane(const AdNetworkSettings& n) {
    Require(n.everyNth >= 1, "every nth request from the first");
    Require(std::isfinite(n.rate) && n.rate >= 0 && n.rate <= 1, "a fill rate from 0 to 1");
    // Infinity passes a plain >= 0 test, so latency and duration are tested for finiteness as
    // well.
    Require(std::isfinite(n.latency) && n.latency >= 0, "a finite latency");
    Require(std::isfinite(n.duration) && n.duration >= 0, "a finite duration");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AdSettings settings;
    // Copied before parsing, so a spec refused near its end is caught if its start was already
    // applied.
    const AdSettings before = settings;
    std::string error;
    if (!ParseAdSpec(fuzzkit::Text(data, size), settings, error)) {
        Require(!error.empty(), "a refusal says why");
        Require(Same(settings.admob, before.admob) && Same(settings.placement, before.placement),
                "a refused spec leaves the settings as they were");
        return 0;
    }
    // Both are checked whatever the spec named, so untouched defaults must pass too.
    Sane(settings.admob);
    Sane(settings.placement);
    return 0;
}
