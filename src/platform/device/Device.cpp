/*
 * Switches the device to its own game-time clock, leaving `clock` untouched when the start fails.
 */
#include "platform/device/Device.h"

namespace platform {

void Device::StartClock(const LocalDateTime& at) {
    std::string error;
    if (startedClock.Start(at, error))
        clock = &startedClock;
    else
        DeviceLog::Write(error + "; the system clock is used");
}

}  // namespace platform
