#include "services/Utilities.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <stdexcept>

#include "platform/compat/CharConv.h"

namespace Tolvane {

namespace {

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0.0 ? "-Infinity" : "Infinity";
}

// Plain decimal digits, never an exponent: the shortest text that reads back as
// the same float.
std::string PlainDigits(float value) {
    char buffer[64];
    const auto result = platform::ToChars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// The decimal separator of the user's number settings: the first of LC_ALL, LC_NUMERIC and LANG
// that is set names the locale, as the C library reads them. The program's global locale is
// neither used nor changed (nothing sets it, so it would always say "."). An unset, unknown or
// "C" locale gives ".". Looked up again only when the name changes.
char DecimalSeparator() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    if (!name) return '.';
    static std::string cachedName;
    static char cachedSeparator = '.';
    if (cachedName != name) {
        char separator = '.';
        try {
            separator = std::use_facet<std::numpunct<char>>(std::locale(name)).decimal_point();
        } catch (const std::runtime_error&) {
            // Not installed or not a locale name: the plain point.
        }
        cachedName = name;
        cachedSeparator = separator;
    }
    return cachedSeparator;
}

// Rounds the decimal text of a float >= 1 to two decimals, halves away from zero,
// with the locale's decimal separator. Working on the decimal text keeps 1005 m at
// "1.01", where the nearest float of 1.005 lies just below the half.
std::string TwoDecimals(float value) {
    std::string text = PlainDigits(value);
    std::string::size_type point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    fraction.resize(3, '0');
    const bool roundUp = fraction[2] >= '5';
    std::string digits = whole + fraction.substr(0, 2);
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        }
    }
    const char separator = DecimalSeparator();
    return digits.substr(0, digits.size() - 2) + separator + digits.substr(digits.size() - 2);
}

// Truncates toward zero; out-of-range values saturate and NaN counts as 0, so a
// corrupt stored time cannot overflow the countdown maths.
int32_t TruncateToInt32(double seconds) {
    if (std::isnan(seconds)) {
        return 0;
    }
    const double whole = std::trunc(seconds);
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(whole);
}

// The seconds are rounded from the remainder on their own (so 59.6 shows 60),
// halves to even. A non-finite input has no remainder and shows 0.
std::string SecondsPart(double seconds) {
    const double remainder = std::fmod(seconds, 60.0);
    if (!std::isfinite(remainder)) {
        return "0";
    }
    const double rounded = std::nearbyint(remainder);
    return std::to_string(static_cast<int>(rounded));
}

}  // namespace

std::string Utilities::FloatToGeneral(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    // printf writes the C locale's point whatever the user's settings say.
    if (const size_t point = text.find('.'); point != std::string::npos) text[point] = DecimalSeparator();
    return text;
}

std::string Utilities::FloatToMeters(float distance) {
    if (distance < 1000.0f) {
        // + 0.0f turns a rounded -0 into 0.
        const float metres = std::nearbyint(distance) + 0.0f;
        if (!std::isfinite(metres)) {
            return NonFiniteText(metres) + " M";
        }
        return PlainDigits(metres) + " M";
    }
    const float kilometres = distance / 1000.0f;
    if (!std::isfinite(kilometres)) {
        return NonFiniteText(kilometres) + " KM";
    }
    return TwoDecimals(kilometres) + " KM";
}

std::string Utilities::SecondsToTimeFormat(double seconds) {
    const int32_t s = TruncateToInt32(seconds);
    const int32_t hours = s / 3600;
    const int32_t minutes = (s - hours * 3600) / 60;
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + SecondsPart(seconds);
}

std::string Utilities::SecondsToMinutesFormat(double seconds) {
    const int32_t s = TruncateToInt32(seconds);
    const int32_t minutes = (s % 3600) / 60;
    return std::to_string(minutes) + ":" + SecondsPart(seconds);
}

}  // namespace Tolvane
