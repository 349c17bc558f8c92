#pragma once
#include <string>
#include <string_view>

#include "platform/device/LocalDateTime.h"

namespace platform {

// The device's local date and time. The zone is the process's (TZ honoured and a change of it
// seen at the next call; the system's zone read again at most once a second, so a zone changed
// while running is seen).
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;

    // The clock the running engine's game reads: the system clock unless one was set or the
    // engine was started at a given time.
    static const Clock& Current();
    static void Set(const Clock* clock);  // null: back to the system clock
};

class SystemClock : public Clock {
public:
    LocalDateTime Now() const override;
};

// Starts at a given local time and runs with game time from then on (--now): headless runs
// are reproducible, and tests cross days or set the clock back by starting it again.
class GameTimeClock : public Clock {
public:
    // False (with the reason) when that local time does not exist in the zone, as inside the
    // hour skipped by a daylight-saving change.
    bool Start(const LocalDateTime& at, std::string& error);
    LocalDateTime Now() const override;

private:
    double startInstant_ = 0;  // seconds since the epoch
    double startGameTime_ = 0;
};

// Local time of an instant (seconds since the epoch) in the process's zone, and back. ToInstant
// refuses a local time the zone skips.
LocalDateTime LocalTimeOf(double epochSeconds);
bool InstantOf(const LocalDateTime& local, double& epochSeconds, std::string& error);

// The value of --now: "YYYY-MM-DD HH:MM:SS", a local time that exists in the zone.
bool ParseNowOption(std::string_view text, LocalDateTime& out, std::string& error);

}  // namespace platform
