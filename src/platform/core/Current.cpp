/*
 * Ends the program with a message on stderr when Current finds no engine, or a second one.
 */
#include "platform/core/Current.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace detail {

void NoCurrentEngine() {
    std::fputs("platform::Engine: no engine is running; create one first (the app and each test fixture do)\n", stderr);
    // Must not return: current() would go on to dereference null.
    std::abort();
}

void SecondEngine() {
    std::fputs("platform::Engine: an engine is running already; only one may live at a time\n", stderr);
    std::abort();
}

}  // namespace detail
}  // namespace platform
