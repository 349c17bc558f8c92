/*
 * Converts between calendar fields and seconds since the start of year 1, using integer day
 * arithmetic on the Gregorian calendar. Parse checks the shape of the text and hands the numbers
 * to Make, which checks ranges and the length of the month. WallSeconds and FromWallSeconds are
 * each other's inverse, up to rounding and clamping, and the header's sums and differences rest on
 * them.
 */
#include "platform/device/LocalDateTime.h"

#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int y, int m, int d) {
    // The year is counted from 1 March, so January and February belong to the year before and a
    // leap day comes last.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // March is month 0 here and February 11. For 1 May the month is 2 and (153 * 2 + 2) / 5 = 61,
    // the days of March and April together.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 0000-03-01 based, shifted to 0001-01-01
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 306;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing. Day 1460 is the 29 February that ends year 3: (1460
    // - 1) / 365 = 3, where a plain division would give 4.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Comes to 0: 1 January of year 1 is day 306 of the March-based year 0, less 306.
const long long kEpochDays = DaysFromCivil(1, 1, 1);

// Reads exactly `n` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

bool LocalDateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int LocalDateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::optional<LocalDateTime> LocalDateTime::Make(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return LocalDateTime{year, month, day, hour, minute, second, 0};
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view s, std::string* error) {
    int v[6]{};
    // The length is tested first, so the fixed indexes after it stay inside the text.
    const bool shaped = s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':' &&
                        Digits(s, 0, 4, v[0]) && Digits(s, 5, 2, v[1]) && Digits(s, 8, 2, v[2]) &&
                        Digits(s, 11, 2, v[3]) && Digits(s, 14, 2, v[4]) && Digits(s, 17, 2, v[5]);
    if (!shaped) {
        if (error) *error = "expected \"YYYY-MM-DD HH:MM:SS\"";
        return std::nullopt;
    }
    auto t = Make(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (!t && error) *error = "no such date and time";
    return t;
}

std::string LocalDateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

double LocalDateTime::WallSeconds() const {
    const long long days = DaysFromCivil(year, month, day) - kEpochDays;
    return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second) + fraction;
}

LocalDateTime LocalDateTime::FromWallSeconds(double seconds) {
    constexpr double kMax = 3652059.0 * 86400 - 1e-3;  // up to 9999-12-31 23:59:59.999
    // The negated comparison also catches NaN, which becomes 0. Clamping both ends first keeps the
    // cast to an integer in range.
    if (!(seconds >= 0)) seconds = 0;
    if (seconds > kMax) seconds = kMax;
    const double whole = std::floor(seconds);
    const long long s = static_cast<long long>(whole);
    LocalDateTime t;
    // For example, 90061.5 gives day 1, so 0001-01-02, and a rest of 3661, so 01:01:01 with a
    // fraction of 0.5.
    CivilFromDays(s / 86400 + kEpochDays, t.year, t.month, t.day);
    const long long rest = s % 86400;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    t.fraction = seconds - whole;
    return t;
}

}  // namespace platform
