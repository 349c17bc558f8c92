/*
 * Calls frame back to back until one returns a status.
 */
#include "platform/device/MainLoop.h"

#include <utility>

namespace platform {

int MainLoop::Run(Frame frame) {
    for (;;)
        if (const std::optional<int> status = frame()) return *status;
}

}  // namespace platform
