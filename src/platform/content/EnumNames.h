#pragma once
// Names of an enumeration's members, written once beside the enumeration and used by the
// content reader, by ToString and by content checks. An enumeration numbered from 0 in declared
// order without gaps opts in with a function found by argument lookup:
//     inline constexpr const char* kMyEnumNames[] = {"A", "B"};
//     constexpr std::span<const char* const> MemberNames(MyEnum) { return kMyEnumNames; }
#include <concepts>
#include <cstddef>
#include <span>
#include <type_traits>

namespace platform {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { MemberNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

template <NamedEnum E>
constexpr std::span<const char* const> MemberNamesOf() {
    return MemberNames(E{});
}

template <NamedEnum E>
constexpr int MemberCount() {
    return static_cast<int>(MemberNamesOf<E>().size());
}

template <NamedEnum E>
constexpr bool IsMember(E value) {
    using U = std::underlying_type_t<E>;
    const U v = static_cast<U>(value);
    if constexpr (std::is_signed_v<U>)
        if (v < 0) return false;
    return static_cast<unsigned long long>(v) < static_cast<unsigned long long>(MemberCount<E>());
}

// A value that names no member (bad data, a cast) gives "Unknown".
template <NamedEnum E>
constexpr const char* MemberName(E value) {
    return IsMember(value) ? MemberNamesOf<E>()[static_cast<std::size_t>(value)] : "Unknown";
}

}  // namespace platform
