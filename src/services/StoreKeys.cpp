/*
 * Rejects content names that would collide in the settings store with values the game keeps there
 * itself. A name is tested for emptiness, then against the fixed keys, then against the reserved
 * prefixes; the first match supplies the message.
 */
#include "services/StoreKeys.h"

#include "platform/device/RatingPrompt.h"
#include "services/CoinManager.h"
#include "services/PlayerPrefsKey.h"
#include "services/SoundManager.h"

namespace Tolvane {

namespace {

const char* const kFixedKeys[] = {
    PlayerPrefsKey::SAVED_LEVEL_PPK, CoinManager::PPK_TOTALCOINS,       SoundManager::Sound_PPK,
    SoundManager::Music_PPK,         PlayerPrefsKey::SELECTED_SKIN_PPK, platform::RatingPrompt::STATE_PPK,
};
// The daily reward's keys: a prefix followed by the day's name.
const char* const kReservedPrefixes[] = {"CLAIMED_", "TIME_"};

std::string Quoted(std::string_view s) {
    std::string q(1, '"');
    q += s;
    q += '"';
    return q;
}

}  // namespace

std::string StoreKeyNameFault(std::string_view name) {
    if (name.empty()) return "a name is needed: it keys a stored value";
    for (const char* key : kFixedKeys)
        if (name == key) return Quoted(name) + " is a key the game keeps its own value under";
    // substr stops at the name's end, so a name shorter than the prefix simply doesn't match:
    // "TIME_" is refused, "TIME" passes.
    for (const char* prefix : kReservedPrefixes)
        if (name.substr(0, std::string_view(prefix).size()) == prefix)
            return Quoted(name) + " begins with " + Quoted(prefix) + ", which the daily reward's keys use";
    return "";
}

}  // namespace Tolvane
