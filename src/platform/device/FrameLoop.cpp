/*
 * Repeats the frame callback until it yields an exit status.
 */
#include "platform/device/FrameLoop.h"

#include <utility>

namespace platform {

int FrameLoop::Run(Frame frame) {
    for (;;)
        if (const std::optional<int> status = frame()) return *status;
}

}  // namespace platform
