/*
 * Hands each call to whichever settings store is the main one at that moment and keeps no state,
 * so a store set later takes effect from the next call.
 */
#include "platform/store/Prefs.h"

#include "platform/store/SettingsStore.h"

namespace platform {

int Prefs::GetInt(std::string_view key, int defaultValue) { return SettingsStore::Main().GetInt(key, defaultValue); }

void Prefs::SetInt(std::string_view key, int value) { SettingsStore::Main().SetInt(key, value); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return SettingsStore::Main().GetFloat(key, defaultValue);
}

void Prefs::SetFloat(std::string_view key, float value) { SettingsStore::Main().SetFloat(key, value); }

// The result is a copy, so it outlasts later changes to the key. A key holding a number gives the
// default, not its digits.
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return SettingsStore::Main().GetString(key, defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) { SettingsStore::Main().SetString(key, value); }

bool Prefs::HasKey(std::string_view key) { return SettingsStore::Main().HasKey(key); }

void Prefs::DeleteKey(std::string_view key) { SettingsStore::Main().DeleteKey(key); }

void Prefs::DeleteAll() { SettingsStore::Main().DeleteAll(); }

void Prefs::Save() { SettingsStore::Main().Save(); }

}  // namespace platform
