/*
 * Sets up the running engine's device services for the object's lifetime and resets them in the
 * destructor. The folder and clock are set before push messages are posted, in list order.
 */
#include "platform/device/DeviceSetup.h"

#include <utility>

#include "platform/device/DataFolder.h"
#include "platform/device/DeviceLog.h"
#include "platform/device/PushMessaging.h"
#include "platform/device/RatingPrompt.h"

namespace platform {

DeviceSetup::DeviceSetup(std::string dataFolder, const std::optional<LocalDateTime>& now,
                         const std::vector<std::string>& pushMessages, bool headless) {
    DataFolder::Set(std::move(dataFolder));
    std::string error;
    if (now) {
        if (clock_.Start(*now, error))
            Clock::Set(&clock_);
        else
            DeviceLog::Write(error + "; the system clock is used");
    }
    // A window has no push service: nothing arrives there.
    if (headless)
        for (const std::string& sender : pushMessages) PushMessaging::Post(sender);
}

DeviceSetup::~DeviceSetup() {
    // Runs before `clock_` is destroyed, so `Clock::Current()` is not left with a dangling
    // pointer.
    Clock::Set(nullptr);
    PushMessaging::Reset();
    RatingPrompt::Reset();
    DataFolder::Set("");
}

}  // namespace platform
