#pragma once

namespace Tolvane {

// Settings-store keys: the level the next in-game run plays, the skin the car wears.
struct PlayerPrefsKey {
    static constexpr const char* SAVED_LEVEL_PPK = "TOLVANE_SAVED_LEVEL";
    static constexpr const char* SELECTED_SKIN_PPK = "TOLVANE_CURRENT_SKIN";
};

}  // namespace Tolvane
