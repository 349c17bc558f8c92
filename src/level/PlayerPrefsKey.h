#pragma once

namespace Tolvane {

// Settings-store key of the level the next in-game run plays.
struct PlayerPrefsKey {
    static constexpr const char* SAVED_LEVEL_PPK = "TOLVANE_SAVED_LEVEL";
};

}  // namespace Tolvane
