#pragma once

#include <string>

namespace Tolvane {

// Display strings for distances and countdowns.
class Utilities {
public:
    Utilities() = delete;

    // Below 1000: whole metres, "12 M". From 1000 on: kilometres with two
    // decimals and the decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG; "." when
    // unset, unknown or "C"), "1.23 KM". The global locale is left alone.
    static std::string FloatToMeters(float distance);

    // A general decimal number of up to seven significant digits with the user's decimal
    // separator: 5 -> "5", 2.5 -> "2.5" (or "2,5"), 0.0001 -> "0.0001", 1e7 -> "1e+07".
    static std::string FloatToGeneral(float value);

    // "hours:minutes:seconds" without leading zeros, e.g. 3725 -> "1:2:5".
    static std::string SecondsToTimeFormat(double seconds);

    // "minutes:seconds" within the hour, e.g. 3725 -> "2:5".
    static std::string SecondsToMinutesFormat(double seconds);
};

}  // namespace Tolvane
