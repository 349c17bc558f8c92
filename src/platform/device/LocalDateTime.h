#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A date and time as the device's wall clock shows it: no zone attached. Differences and sums
// are taken on the wall clock (a daylight-saving change is not an hour of its own), which is
// how the game measures its waits.
struct LocalDateTime {
    int year = 1970;      // 1..9999
    int month = 1;        // 1..12
    int day = 1;          // 1..days in that month
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    double fraction = 0;  // of the second, [0, 1)

    static bool IsLeapYear(int year);
    // 0 for a month outside 1..12.
    static int DaysInMonth(int year, int month);
    // Every field in range and the date on the calendar; nothing when not.
    static std::optional<LocalDateTime> Make(int year, int month, int day, int hour, int minute, int second);
    // Exactly "YYYY-MM-DD HH:MM:SS"; says why not in `error`.
    static std::optional<LocalDateTime> Parse(std::string_view text, std::string* error = nullptr);
    // "YYYY-MM-DD HH:MM:SS"
    std::string ToString() const;

    // Seconds of wall-clock time since 0001-01-01 00:00:00, fraction included.
    double WallSeconds() const;
    // Clamped to the years 1..9999.
    static LocalDateTime FromWallSeconds(double seconds);
    LocalDateTime AddSeconds(double seconds) const { return FromWallSeconds(WallSeconds() + seconds); }
    double SecondsSince(const LocalDateTime& earlier) const { return WallSeconds() - earlier.WallSeconds(); }

    bool operator==(const LocalDateTime&) const = default;
};

}  // namespace platform
