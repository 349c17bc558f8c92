#pragma once
// std::from_chars and std::to_chars, with the floating-point forms libc++ 13 (the web's) lacks
// made from the C library there. The web has only the C locale, so the text is the same.
#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#endif

namespace platform {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value,
                                 std::chars_format = std::chars_format::general) requires std::is_floating_point_v<T> {
    // from_chars takes no leading space, no '+' and no "0x"; strtod would.
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || std::strchr(" \t\n\v\f\r+", *digits) ||
        (last - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text.c_str()), std::errc::result_out_of_range};
    value = parsed;
    return {first + (end - text.c_str()), std::errc()};
}
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) requires std::is_integral_v<T> {
    return std::from_chars(first, last, value);
}
// The fewest decimals that read back as the same value.
inline std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format) {
    for (int decimals = 0; decimals < 60; ++decimals) {
        const int n =
            std::snprintf(first, static_cast<size_t>(last - first), "%.*f", decimals, static_cast<double>(value));
        if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
        if (std::strtof(first, nullptr) == value) return {first + n, std::errc()};
    }
    return {last, std::errc::value_too_large};
}
#else
template <class T, class... Format>
std::from_chars_result FromChars(const char* first, const char* last, T& value, Format... format) {
    return std::from_chars(first, last, value, format...);
}
inline std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
#endif

}  // namespace platform
