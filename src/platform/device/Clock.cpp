#include "platform/device/Clock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/core/Time.h"
#include "platform/device/Device.h"

namespace platform {

const Clock& Clock::Current() {
    static const SystemClock system;
    const Clock* set = Device::current().clock;
    return set ? *set : system;
}

// Only the pointer is kept, so the clock must outlive its use here.
void Clock::Set(const Clock* clock) { Device::current().clock = clock; }

namespace {

// localtime_r alone does not look at the zone again, and tzset stats the zone file on every
// call (the clock is read every frame): it runs when TZ changes, else at most once a second so
// a zone the system changes is still seen.
void RefreshZone() {
    static std::mutex mutex;
    static bool read = false, hadTz = false;
    static std::string lastTz;
    static std::chrono::steady_clock::time_point readAt;
    const std::lock_guard<std::mutex> lock(mutex);
    const char* tz = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    const bool sameTz = tz ? hadTz && lastTz == tz : !hadTz;
    if (read && sameTz && now - readAt < std::chrono::seconds(1)) return;
    tzset();
    read = true;
    hadTz = tz != nullptr;
    if (tz) lastTz = tz;
    readAt = now;
}

}  // namespace

LocalDateTime LocalTimeOf(double epochSeconds) {
    const double whole = std::floor(epochSeconds);
    const std::time_t t = static_cast<std::time_t>(whole);
    RefreshZone();
    std::tm tm{};
    LocalDateTime out;
    if (!localtime_r(&t, &tm)) return out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second stays in its minute
    out.fraction = epochSeconds - whole;
    return out;
}

bool InstantOf(const LocalDateTime& local, double& epochSeconds, std::string& error) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime work out whether daylight saving applies.
    tm.tm_isdst = -1;
    errno = 0;
    const std::time_t t = std::mktime(&tm);  // mktime reads TZ itself
    // -1 is also the valid instant one second before the epoch, so errno tells the two apart.
    if (t == static_cast<std::time_t>(-1) && errno != 0) {
        error = local.ToString() + " cannot be represented";
        return false;
    }
    // mktime moves a time the zone skips out of the gap; the fields tell.
    if (tm.tm_year != local.year - 1900 || tm.tm_mon != local.month - 1 || tm.tm_mday != local.day ||
        tm.tm_hour != local.hour || tm.tm_min != local.minute || tm.tm_sec != local.second) {
        // With 02:00 to 03:00 skipped, 02:30 comes back with another hour and is refused; so is 30
        // February.
        error = local.ToString() + " does not exist in the local time zone";
        return false;
    }
    epochSeconds = static_cast<double>(t) + local.fraction;
    return true;
}

LocalDateTime SystemClock::Now() const {
    std::timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return LocalTimeOf(static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9);
}

bool GameTimeClock::Start(const LocalDateTime& at, std::string& error) {
    double instant = 0;
    if (!InstantOf(at, instant, error)) return false;
    startInstant_ = instant;
    startGameTime_ = Time::timeAsDouble();
    return true;
}

LocalDateTime GameTimeClock::Now() const {
    // Started at instant 1000 with game time 5, it reads 1003 at game time 8.
    return LocalTimeOf(startInstant_ + (Time::timeAsDouble() - startGameTime_));
}

bool ParseNowOption(std::string_view text, LocalDateTime& out, std::string& error) {
    std::string why;
    auto t = LocalDateTime::Parse(text, &why);
    double instant = 0;
    // The instant is discarded; the call only checks that the time exists.
    if (t && !InstantOf(*t, instant, why)) t.reset();
    if (!t) {
        error = "--now \"" + std::string(text) + "\": " + why;
        return false;
    }
    out = *t;
    return true;
}

}  // namespace platform
