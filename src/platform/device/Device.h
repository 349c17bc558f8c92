#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Current.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceBackend.h"
#include "platform/device/DeviceLog.h"
#include "platform/device/LocalDateTime.h"
#include "platform/device/NullDevice.h"
#include "platform/device/RatingPrompt.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/ShareSheet.h"

namespace platform {

// The engine's part that holds the device services' state: the backend in use (the window's,
// when there is one) with the null one standing in, where screen pictures come from, the data
// folder, the clock, the log's sink, the screens' hooks and the push client. One per engine, so
// a new engine starts with a device that knows nothing. The services reach it through their
// static calls (DataFolder::Path(), Clock::Current(), PushMessaging::Post(), ...).
class Device : public Current<Device> {
public:
    Device(DeviceBackend* backend, ScreenCapture::Source capture, std::string dataFolder)
        : backend(backend), capture(std::move(capture)), dataFolder(std::move(dataFolder)) {}

    // Starts the clock at `at` on the game time it is now; a time the zone does not have is
    // logged and the system clock stays.
    void StartClock(const LocalDateTime& at);

    NullDevice null;
    DeviceBackend* backend;
    ScreenCapture::Source capture;
    std::string dataFolder;  // empty: none (tests, an in-memory store)
    GameTimeClock startedClock;
    const Clock* clock = nullptr;  // null: the system clock
    DeviceLog::Sink logSink;       // null: stderr
    ShareSheet::ToastHook toastHook;
    struct Rating {
        RatingPrompt::DialogHook hook;  // null: nothing is shown (headless)
        std::function<void()> onRate;
        bool open = false;
    } rating;
    struct Push {
        bool connected = false;
        std::vector<std::string> waiting;  // senders posted before a subscriber connected
    } push;
};

}  // namespace platform
