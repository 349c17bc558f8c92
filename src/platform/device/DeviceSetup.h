#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Clock.h"
#include "platform/device/LocalDateTime.h"

namespace platform {

// The device services of one run of the app: the data folder, the clock (started at `now` when
// given, the system's otherwise) and, headless, the push messages to deliver. Made after the
// game clock was reset; everything is put back when it goes.
class DeviceSetup {
public:
    DeviceSetup(std::string dataFolder, const std::optional<LocalDateTime>& now,
                const std::vector<std::string>& pushMessages, bool headless);
    ~DeviceSetup();
    DeviceSetup(const DeviceSetup&) = delete;
    DeviceSetup& operator=(const DeviceSetup&) = delete;

private:
    GameTimeClock clock_;
};

}  // namespace platform
