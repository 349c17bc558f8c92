/*
 * Turns the text form of the ad settings into an AdSettings and gives each outcome its text.
 * ParseAdSpec cuts the spec into one part per network and each part into key and value pairs;
 * ApplyKey checks a pair and stores it in the settings of that network. Work goes on in a copy,
 * and the first fault stops the parse with a message, so the caller sees either all of a spec or
 * none of it.
 */
#include "platform/ads/AdSettings.h"

#include <cmath>

#include "platform/compat/CharConv.h"

namespace platform {

// These texts are also the spelling of the outcome key: ApplyKey compares against them, so
// changing one changes which specs are accepted.
const char* ToString(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Watched: return "watched";
        case AdOutcome::ClosedEarly: return "closed";
        case AdOutcome::Skipped: return "skipped";
        case AdOutcome::ShowFailed: return "failed";
        case AdOutcome::Error: return "error";
        case AdOutcome::NoCallback: return "none";
    }
    return "unknown";
}

namespace {

// Returns a view into the same characters, so the text behind `s` must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// True only when the whole text is one number: "12x" stops before the end and is refused, as is
// empty text.
template <class T>
bool Number(std::string_view s, T& out) {
    const char* end = s.data() + s.size();
    auto r = FromChars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

// Up to an hour: a simulated ad that waits longer only stalls the run.
bool Seconds(std::string_view v, double& out) { return Number(v, out) && out >= 0 && out <= 3600; }

// One "key:value" of a network; false with a message.
bool ApplyKey(std::string_view network, std::string_view key, std::string_view v, AdNetworkSettings& n,
              std::string& error) {
    const std::string where = std::string(network) + " " + std::string(key);
    if (key == "fill") {
        double rate = 0;
        int nth = 0;
        if (v == "always") {
            n.fill = AdFill::Always;
        } else if (v == "never") {
            // The prefix test comes first, so substr(5) is reached only with at least five
            // characters. "every3" gives nth 3; a bare "every" leaves empty text, which Number
            // refuses.
            n.fill = AdFill::Never;
        } else if (v.substr(0, 5) == "every" && Number(v.substr(5), nth) && nth >= 1) {
            n.fill = AdFill::EveryNth;
            n.everyNth = nth;
        } else if (Number(v, rate) && rate >= 0 && rate <= 1) {
            n.fill = AdFill::Rate;
            n.rate = rate;
        } else {
            error =
                where + ": \"" + std::string(v) + "\" is not always, never, everyN (N from 1) or a rate from 0 to 1";
            return false;
        }
    } else if (key == "latency" || key == "duration") {
        double s = 0;
        if (!Seconds(v, s)) {
            error = where + ": \"" + std::string(v) + "\" is not a number of seconds from 0 to 3600";
            return false;
        }
        (key == "latency" ? n.latency : n.duration) = s;
    } else if (key == "outcome") {
        // A new outcome must be added to this list as well as to ToString, or the spec can't
        // select it.
        static constexpr AdOutcome kAll[] = {AdOutcome::Watched,    AdOutcome::ClosedEarly, AdOutcome::Skipped,
                                             AdOutcome::ShowFailed, AdOutcome::Error,       AdOutcome::NoCallback};
        for (AdOutcome o : kAll)
            if (v == ToString(o)) {
                n.outcome = o;
                return true;
            }
        error = where + ": \"" + std::string(v) + "\" is not watched, closed, skipped, failed, error or none";
        return false;
    } else if (key == "order") {
        if (network != "admob") {
            error = where + ": only admob has an order of rewarded and closed";
            return false;
        }
        if (v == "rewarded-first")
            n.rewardedBeforeClosed = true;
        else if (v == "closed-first")
            n.rewardedBeforeClosed = false;
        else {
            error = where + ": \"" + std::string(v) + "\" is not rewarded-first or closed-first";
            return false;
        }
    } else if (key == "seed") {
        // Parsed straight into the setting, which is harmless on failure because ParseAdSpec then
        // drops its copy.
        if (!Number(v, n.seed)) {
            error = where + ": \"" + std::string(v) + "\" is not a whole number";
            return false;
        }
    } else if (key == "thread") {
        if (v == "on")
            n.callbackThread = true;
        else if (v == "off")
            n.callbackThread = false;
        else {
            error = where + ": \"" + std::string(v) + "\" is not on or off";
            return false;
        }
    } else {
        error = std::string(network) + ": unknown key \"" + std::string(key) +
                "\" (fill, latency, duration, outcome, order, seed, thread)";
        return false;
    }
    return true;
}

}  // namespace

bool ParseAdSpec(std::string_view spec, AdSettings& settings, std::string& error) {
    // Starting from the current values keeps whatever the spec leaves out. A network or key given
    // twice is applied in order, so the last value wins.
    AdSettings out = settings;
    bool any = false;
    while (!spec.empty()) {
        const size_t semi = spec.find(';');
        const std::string_view part = Trim(spec.substr(0, semi));
        spec = semi == std::string_view::npos ? std::string_view{} : spec.substr(semi + 1);
        // Tolerates a trailing or doubled semicolon; a spec made only of these leaves `any` false
        // and fails below.
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            error = "\"" + std::string(part) + "\" needs NETWORK=KEY:VALUE,...";
            return false;
        }
        const std::string_view name = Trim(part.substr(0, eq));
        AdNetworkSettings* network = name == "admob" ? &out.admob : name == "placement" ? &out.placement : nullptr;
        if (!network) {
            error = "unknown network \"" + std::string(name) + "\" (admob, placement)";
            return false;
        }
        std::string_view keys = part.substr(eq + 1);
        // Without this check "admob=" would skip the loop below and pass as a valid part that
        // changes nothing.
        if (Trim(keys).empty()) {
            error = std::string(name) + ": no KEY:VALUE given";
            return false;
        }
        while (!keys.empty()) {
            const size_t comma = keys.find(',');
            const std::string_view pair = Trim(keys.substr(0, comma));
            // After "fill:always," the rest is empty and the loop ends, so a trailing comma is
            // accepted; a doubled comma yields an empty pair and an error.
            keys = comma == std::string_view::npos ? std::string_view{} : keys.substr(comma + 1);
            const size_t colon = pair.find(':');
            if (pair.empty() || colon == std::string_view::npos) {
                error = std::string(name) + ": \"" + std::string(pair) + "\" needs KEY:VALUE";
                return false;
            }
            if (!ApplyKey(name, Trim(pair.substr(0, colon)), Trim(pair.substr(colon + 1)), *network, error))
                return false;
        }
        any = true;
    }
    if (!any) {
        error = "empty: give NETWORK=KEY:VALUE,... for admob and/or placement";
        return false;
    }
    settings = out;
    return true;
}

}  // namespace platform
