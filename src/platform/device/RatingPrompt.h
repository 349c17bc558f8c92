#pragma once
#include <functional>

namespace platform {

// The rating popup: "Enjoying the game?" with rate, later and never. The screens draw it
// through the dialog hook and report the button pressed with Answer. The player's answer is
// kept in the settings store, so a normal request asks once per install and never after the
// player rated or declined; a forced request always asks. Without a dialog hook (headless)
// nothing is shown and nothing is stored.
class RatingPrompt {
public:
    static constexpr const char* kQuestion = "Enjoying the game?";
    static constexpr const char* STATE_PPK = "TOLVANE_RATING_PROMPT";
    enum State : int { NotAsked = 0, Asked = 1, Rated = 2, Declined = 3 };
    enum class Answer { Rate, Later, Never };

    using DialogHook = std::function<void(bool forced)>;
    static void SetDialogHook(DialogHook hook);

    // Shows the popup (see above); `onRate` runs if the player chooses rate. False when nothing
    // was shown.
    static bool Request(bool forced, std::function<void()> onRate);
    // The dialog's buttons. Does nothing while no popup is open.
    static void Respond(Answer answer);
    static bool IsOpen();
    static State Stored();
};

}  // namespace platform
