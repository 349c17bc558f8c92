/*
 * Reports a failed check on stderr, flushing before abort, which runs no destructors and need not
 * flush streams.
 */
#include "platform/base/Check.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void CheckFailed(const char* file, int line, const char* condition, const char* message) {
    std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform::detail
