/*
 * Runs one popup at a time, from Request to Respond. The open flag, hook and callback live in the
 * running Device, the player's state in Prefs. Only Respond clears the flag here, so a shown popup
 * must be answered before another Request can succeed.
 */
#include "platform/device/RatingPrompt.h"

#include <utility>

#include "platform/core/Trace.h"
#include "platform/device/Device.h"
#include "platform/store/Prefs.h"

namespace platform {

namespace {
Device::Rating& S() { return Device::current().rating; }
}  // namespace

void RatingPrompt::SetDialogHook(DialogHook hook) { S().hook = std::move(hook); }

RatingPrompt::State RatingPrompt::Stored() {
    // A stored number outside 0..3, such as 7, counts as NotAsked.
    const int v = Prefs::GetInt(STATE_PPK, NotAsked);
    return v >= NotAsked && v <= Declined ? static_cast<State>(v) : NotAsked;
}

bool RatingPrompt::IsOpen() { return S().open; }

bool RatingPrompt::Request(bool forced, std::function<void()> onRate) {
    if (!S().hook || S().open) return false;
    if (!forced && Stored() != NotAsked) return false;
    // Counted as asked once shown, so quitting with the popup open does not ask again.
    if (Stored() == NotAsked) Prefs::SetInt(STATE_PPK, Asked);
    // Set before the hook runs, so a hook that responds at once finds the popup open.
    S().open = true;
    S().onRate = std::move(onRate);
    Trace::Event("rating_prompt").Int("forced", forced ? 1 : 0);
    S().hook(forced);
    return true;
}

void RatingPrompt::Respond(Answer answer) {
    if (!S().open) return;
    S().open = false;
    // Moved out before it runs, so onRate may call Request again without losing the new callback.
    std::function<void()> onRate = std::move(S().onRate);
    S().onRate = nullptr;
    switch (answer) {
        case Answer::Rate:
            Prefs::SetInt(STATE_PPK, Rated);
            Trace::Event("rating_answer").Str("answer", "rate");
            if (onRate) onRate();
            break;
        case Answer::Later: Trace::Event("rating_answer").Str("answer", "later"); break;
        case Answer::Never:
            Prefs::SetInt(STATE_PPK, Declined);
            Trace::Event("rating_answer").Str("answer", "never");
            break;
    }
    Prefs::Save();
}

}  // namespace platform
