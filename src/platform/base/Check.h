#pragma once

namespace platform::detail {
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition, const char* message);
}  // namespace platform::detail

// A programmer's promise checked in every build, unlike assert: when it does not hold, the
// program stops naming file, line, the condition and what went wrong, rather than going on
// with the error dropped in silence (a collider the world has no room for, a handler an event
// cannot call, a handle past its table).
#define TOLVANE_CHECK(condition, message)                                             \
    do {                                                                              \
        if (!(condition)) [[unlikely]]                                                \
            ::platform::detail::CheckFailed(__FILE__, __LINE__, #condition, message); \
    } while (false)
