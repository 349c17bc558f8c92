/*
 * Checks how ParseAdSpec turns a text such as "admob=fill:never;placement=latency:2" into
 * AdSettings. Networks are separated by semicolons and their KEY:VALUE items by commas. One test
 * reads a full spec into settings that already hold a value; the other feeds faulty specs and
 * compares the error text and the settings left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/AdSettings.h"

using platform::AdFill;
using platform::AdOutcome;
using platform::AdSettings;
using platform::ParseAdSpec;

namespace {

TEST(AdSpecTest, ASpecSetsOnlyWhatItNames) {
    AdSettings s;
    // The spec gives placement a fill and an outcome but no latency, so this 3 must come through
    // the parse.
    s.placement.latency = 3;
    std::string error;
    // The text also covers loose spacing around names, signs and values, and a semicolon with
    // nothing after it; neither is an error.
    ASSERT_TRUE(
        ParseAdSpec("admob=fill:every3,latency:1.5,duration:4,outcome:closed,order:closed-first,seed:9,thread:on;"
                    " placement = fill:0.25 , outcome:skipped ;",
                    s, error))
        << error;
    // One item sets two fields: "every3" selects the kind of fill and supplies its count.
    EXPECT_EQ(s.admob.fill, AdFill::EveryNth);
    EXPECT_EQ(s.admob.everyNth, 3);
    EXPECT_DOUBLE_EQ(s.admob.latency, 1.5);
    EXPECT_DOUBLE_EQ(s.admob.duration, 4);
    EXPECT_EQ(s.admob.outcome, AdOutcome::ClosedEarly);
    EXPECT_FALSE(s.admob.rewardedBeforeClosed);
    EXPECT_EQ(s.admob.seed, 9u);
    EXPECT_TRUE(s.admob.callbackThread);
    // A bare number as fill means a rate, so 0.25 sets both the kind and the rate.
    EXPECT_EQ(s.placement.fill, AdFill::Rate);
    EXPECT_DOUBLE_EQ(s.placement.rate, 0.25);
    EXPECT_EQ(s.placement.outcome, AdOutcome::Skipped);
    EXPECT_DOUBLE_EQ(s.placement.latency, 3);  // not named: kept
    // The thread:on given to admob must not spill over to the other network.
    EXPECT_FALSE(s.placement.callbackThread);
}

TEST(AdSpecTest, ABadSpecSaysWhatIsWrongAndChangesNothing) {
    struct Case {
        const char* spec;
        const char* message;
    };
    // An empty item between commas is a fault, unlike the trailing semicolon accepted above. For
    // times, the rows probe just outside 0 to 3600 as well as infinity and words.
    const Case cases[] = {
        {"", "empty: give NETWORK=KEY:VALUE,... for admob and/or placement"},
        {" ; ", "empty: give NETWORK=KEY:VALUE,... for admob and/or placement"},
        {"admob", "\"admob\" needs NETWORK=KEY:VALUE,..."},
        {"other=fill:always", "unknown network \"other\" (admob, placement)"},
        {"admob=", "admob: no KEY:VALUE given"},
        {"admob=fill", "admob: \"fill\" needs KEY:VALUE"},
        {"admob=fill:always,,latency:1", "admob: \"\" needs KEY:VALUE"},
        {"admob=colour:red", "admob: unknown key \"colour\" (fill, latency, duration, outcome, order, seed, thread)"},
        {"admob=fill:sometimes",
         "admob fill: \"sometimes\" is not always, never, everyN (N from 1) or a rate from 0 to 1"},
        {"admob=fill:1.5", "admob fill: \"1.5\" is not always, never, everyN (N from 1) or a rate from 0 to 1"},
        {"admob=fill:every0", "admob fill: \"every0\" is not always, never, everyN (N from 1) or a rate from 0 to 1"},
        {"placement=latency:-1", "placement latency: \"-1\" is not a number of seconds from 0 to 3600"},
        {"placement=duration:soon", "placement duration: \"soon\" is not a number of seconds from 0 to 3600"},
        {"admob=latency:inf", "admob latency: \"inf\" is not a number of seconds from 0 to 3600"},
        {"admob=duration:3600.5", "admob duration: \"3600.5\" is not a number of seconds from 0 to 3600"},
        {"placement=latency:1e9", "placement latency: \"1e9\" is not a number of seconds from 0 to 3600"},
        {"admob=outcome:won", "admob outcome: \"won\" is not watched, closed, skipped, failed, error or none"},
        {"placement=order:closed-first", "placement order: only admob has an order of rewarded and closed"},
        {"admob=order:backwards", "admob order: \"backwards\" is not rewarded-first or closed-first"},
        {"admob=seed:-3", "admob seed: \"-3\" is not a whole number"},
        {"admob=thread:yes", "admob thread: \"yes\" is not on or off"},
        // The second network's fault is found after the first network was read: still nothing changes.
        {"admob=fill:never;placement=fill:x",
         "placement fill: \"x\" is not always, never, everyN (N from 1) or a rate from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // Fresh settings for each row, so a change made by one bad spec cannot hide in the next.
        AdSettings s;
        std::string error;
        EXPECT_FALSE(ParseAdSpec(c.spec, s, error));
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here.
        EXPECT_EQ(error, c.message);
        // Both fills start as Always. The last row puts this to the test: its fill:never for admob
        // is valid, yet must not reach the settings because placement fails later.
        EXPECT_EQ(s.admob.fill, AdFill::Always);
        EXPECT_EQ(s.placement.fill, AdFill::Always);
    }
}

}  // namespace
