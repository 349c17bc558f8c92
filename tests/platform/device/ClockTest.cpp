/*
 * Checks local date and time values and the clocks that hand them out. LocalDateTime is tested
 * first as plain calendar arithmetic; the clock tests then start a GameTimeClock at a given time,
 * move it by running engine frames, and read it through Clock::Current(). Time zones are set
 * through the TZ variable for the length of a scope, since readings depend on the zone in force at
 * that moment. The system clock is what Current() gives when no other clock has been set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <typeinfo>

#include "platform/core/Time.h"
#include "platform/device/Clock.h"
#include "platform/device/DeviceTestKit.h"
#include "platform/device/LocalDateTime.h"
#include "platform/engine/Engine.h"

using platform::Clock;
using platform::GameTimeClock;
using platform::LocalDateTime;

namespace {

// Turns a fixed text into a value. Text that does not parse fails the test but still gives a
// default value, so the caller runs on.
LocalDateTime At(const char* text) {
    auto t = LocalDateTime::Parse(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(LocalDateTime{});
}

// An engine for the game time the started clock runs with; the clock set in a case goes with it.
class ClockTest : public ::testing::Test {
protected:
    // Moves game time by running one frame of that length. A failed ASSERT_TRUE only returns from
    // this function; the calling test is marked failed but continues.
    static void Advance(double seconds) {
        std::string error;
        ASSERT_TRUE(platform::Engine::Frame(seconds, false, error)) << error;
    }
    platform::Engine engine_;
};

TEST_F(ClockTest, ParsesOnlyTheExactFormOnTheCalendar) {
    struct Case {
        const char* text;
        bool ok;
    };
    // 2000 divides by 400 and so has a 29 February; 1900 divides by 100 but not by 400 and has
    // none. The form is just as strict: a one-digit month, a T between date and time, a blank at
    // either end, missing seconds or a sign is refused, and so is a 60th second.
    const Case cases[] = {
        {"2024-02-29 23:59:59", true},  {"2000-02-29 00:00:00", true},   {"0001-01-01 00:00:00", true},
        {"9999-12-31 23:59:59", true},  {"2023-02-29 00:00:00", false},  {"1900-02-29 00:00:00", false},
        {"2026-04-31 12:00:00", false}, {"2026-13-01 00:00:00", false},  {"2026-00-10 00:00:00", false},
        {"2026-01-00 00:00:00", false}, {"2026-01-01 24:00:00", false},  {"2026-01-01 00:60:00", false},
        {"2026-01-01 00:00:60", false}, {"0000-01-01 00:00:00", false},  {"2026-1-01 00:00:00", false},
        {"2026-01-01T00:00:00", false}, {"2026-01-01 00:00:00 ", false}, {" 2026-01-01 00:00:00", false},
        {"2026-01-01 00:00", false},    {"+026-01-01 00:00:00", false},  {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto t = LocalDateTime::Parse(c.text, &error);
        EXPECT_EQ(t.has_value(), c.ok);
        if (t) {
            EXPECT_EQ(t->ToString(), c.text);
        } else {
            // A refusal must also say why.
            EXPECT_FALSE(error.empty());
        }
    }
    const LocalDateTime t = At("2024-03-07 09:05:30");
    EXPECT_EQ(t, (LocalDateTime{2024, 3, 7, 9, 5, 30, 0}));
}

TEST_F(ClockTest, ArithmeticFollowsTheWallClockAcrossDaysMonthsAndLeapYears) {
    struct Case {
        const char* from;
        double seconds;
        const char* to;
    };
    // A day is always 86400 seconds here, with no zone involved: 3 * 86400 + 3599 moves 10:00:00
    // on by three days, 59 minutes and 59 seconds, to 10:59:59. 2100 is no leap year, so a day
    // after 28 February is 1 March.
    const Case cases[] = {
        {"2024-02-28 23:59:59", 1, "2024-02-29 00:00:00"},
        {"2023-02-28 23:59:59", 1, "2023-03-01 00:00:00"},
        {"2100-02-28 12:00:00", 86400, "2100-03-01 12:00:00"},
        {"2023-12-31 23:59:59", 1, "2024-01-01 00:00:00"},
        {"2024-03-01 00:00:00", -1, "2024-02-29 23:59:59"},
        {"2026-03-07 10:00:00", 3 * 86400 + 3599, "2026-03-10 10:59:59"},
        {"0001-01-01 00:00:00", -5, "0001-01-01 00:00:00"},  // clamped at the first day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const LocalDateTime to = At(c.from).AddSeconds(c.seconds);
        EXPECT_EQ(to.ToString(), c.to);
    }
    EXPECT_DOUBLE_EQ(At("2026-03-10 10:00:00").SecondsSince(At("2026-03-07 10:00:00")), 3 * 86400.0);
    EXPECT_DOUBLE_EQ(At("2026-03-07 08:00:00").SecondsSince(At("2026-03-07 10:00:00")), -7200.0);
    LocalDateTime withFraction = At("2026-03-07 10:00:00");
    withFraction.fraction = 0.25;
    // One whole second between the two times plus the fraction of 0.25.
    EXPECT_DOUBLE_EQ(withFraction.SecondsSince(At("2026-03-07 09:59:59")), 1.25);
    // The last second that a four-digit year can hold must survive the way to a count of seconds
    // and back.
    EXPECT_EQ(LocalDateTime::FromWallSeconds(At("9999-12-31 23:59:59").WallSeconds()).ToString(),
              "9999-12-31 23:59:59");
}

TEST_F(ClockTest, StartedClockRunsWithGameTimeAndCanBeSetBack) {
    devicetest::ScopedTimeZone tz("UTC");
    GameTimeClock clock;
    std::string error;
    // Game time has moved on before Start, so the clock has to count from its value at Start, not
    // from zero.
    Advance(5);  // starts from whatever game time it is
    ASSERT_TRUE(clock.Start(At("2026-03-07 23:59:30"), error)) << error;
    Clock::Set(&clock);
    EXPECT_EQ(Clock::Current().Now().ToString(), "2026-03-07 23:59:30");
    Advance(30.5);
    const LocalDateTime next = Clock::Current().Now();
    // 23:59:30 plus 30.5 seconds is midnight and a half. ToString leaves the half out, so the
    // fraction is checked on its own.
    EXPECT_EQ(next.ToString(), "2026-03-08 00:00:00");
    EXPECT_NEAR(next.fraction, 0.5, 1e-6);
    ASSERT_TRUE(clock.Start(At("2026-03-07 08:00:00"), error));  // set back
    EXPECT_EQ(Clock::Current().Now().ToString(), "2026-03-07 08:00:00");
    Advance(60);
    EXPECT_EQ(Clock::Current().Now().ToString(), "2026-03-07 08:01:00");
    // The clock is a local and is destroyed before engine_, so it is taken out of use first.
    Clock::Set(nullptr);
    EXPECT_NE(&Clock::Current(), &clock);
}

TEST_F(ClockTest, TimeZoneIsHonouredIncludingDaylightSavingAndAZoneChangedWhileRunning) {
    GameTimeClock clock;
    std::string error;
    {
        devicetest::ScopedTimeZone tz("Europe/Berlin");
        // The hour the spring change skips does not exist there.
        LocalDateTime parsed;
        EXPECT_FALSE(platform::ParseNowOption("2026-03-29 02:30:00", parsed, error));
        EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
        ASSERT_TRUE(clock.Start(At("2026-03-29 01:59:50"), error)) << error;
        Advance(20);
        // Ten seconds lead to 02:00:00, which the spring change turns into 03:00:00, and the other
        // ten lead to 03:00:10.
        EXPECT_EQ(clock.Now().ToString(), "2026-03-29 03:00:10");
        // Seen from another zone, the same running clock shows that zone's time.
        devicetest::ScopedTimeZone tokyo("Asia/Tokyo");
        // 03:00:10 in Berlin is summer time, two hours ahead of UTC, so it is 01:00:10 UTC and
        // 10:00:10 in Tokyo. The scopes end in reverse order, which puts Berlin back first and
        // then the zone from before the test.
        EXPECT_EQ(clock.Now().ToString(), "2026-03-29 10:00:10");
    }
    devicetest::ScopedTimeZone tz("UTC");
    LocalDateTime parsed;
    // UTC skips no hour, so the text refused under Berlin time is accepted here.
    EXPECT_TRUE(platform::ParseNowOption("2026-03-29 02:30:00", parsed, error)) << error;
    EXPECT_EQ(parsed.ToString(), "2026-03-29 02:30:00");
    EXPECT_FALSE(platform::ParseNowOption("2026-03-29 2:30:00", parsed, error));
}

TEST_F(ClockTest, SystemClockIsTheDefaultAndReadsTheLocalTimeNow) {
    devicetest::ScopedTimeZone tz("America/New_York");
    // Taken before the clock is read, so the difference below cannot be negative; five seconds
    // leave room for a slow machine.
    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = Clock::Current().Now();
    std::tm tm{};
    localtime_r(&before, &tm);
    // A tm counts years from 1900 and months from 0.
    LocalDateTime expected{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
    const double apart = now.SecondsSince(expected);
    EXPECT_GE(apart, 0);
    EXPECT_LT(apart, 5);
}

// The engine's setting starts its clock; the next engine knows nothing of it.
TEST(EngineClockTest, AnEngineStartedAtATimeRunsFromItAndTheNextOneReadsTheSystemClock) {
    devicetest::ScopedTimeZone tz("UTC");
    {
        platform::Engine::Settings settings;
        settings.now = At("2026-03-07 23:59:30");
        platform::Engine engine(settings);
        EXPECT_EQ(Clock::Current().Now().ToString(), "2026-03-07 23:59:30");
        std::string error;
        ASSERT_TRUE(platform::Engine::Frame(31, false, error)) << error;
        EXPECT_EQ(Clock::Current().Now().ToString(), "2026-03-08 00:00:01");
    }
    platform::Engine fresh;
    // Compares the type of the object behind the reference, so it shows which kind of clock the
    // new engine reads.
    EXPECT_EQ(typeid(Clock::Current()), typeid(platform::SystemClock));
}

}  // namespace

// The clock reads the zone itself: a TZ set between two readings, with nobody calling tzset, shows
// at the next one, both ways and back to a zone seen before.
TEST(LocalTimeTest, ATimeZoneSetWithoutTzsetIsSeenAtTheNextReading) {
    // Serves to put the old TZ back at the end; the loop below sets the variable directly, without
    // tzset.
    devicetest::ScopedTimeZone restore("UTC");
    const struct {
        const char* tz;
        // The hour that each zone shows at time 0, midnight UTC on 1 January 1970: 9 in Tokyo, and
        // 19 on the evening before in New York, five hours behind.
        int hour;
    } cases[] = {{"UTC", 0}, {"Asia/Tokyo", 9}, {"America/New_York", 19}, {"Asia/Tokyo", 9}, {"UTC", 0}};
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(platform::LocalTimeOf(0).hour, c.hour) << c.tz;
        EXPECT_EQ(platform::LocalTimeOf(0).hour, c.hour) << c.tz << ", read again";
    }
}
