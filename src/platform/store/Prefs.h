/*
 * Declares a stateless front to the settings, so callers need no store object of their own.
 */
#pragma once
#include <string>
#include <string_view>

namespace platform {

// What game code calls: Prefs::GetInt("TOTALCOINS", 0). Forwards to SettingsStore::Main().
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    // Also true for a value the getters refuse, such as a blob, so a key can exist and still read
    // as the default.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

}  // namespace platform
