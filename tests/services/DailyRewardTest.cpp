/*
 * Checks the daily reward board, which pays nine days of coins in sequence, makes each later day
 * wait 24 hours from the claim before it, and starts again after the ninth. Its progress lives in
 * Prefs: CLAIMED_DAY_n flags and TIME_DAY_n stamps, which the tests write, damage and read back
 * directly. A board is given its items by Start, picks the current day in OnShow and refreshes
 * text and availability in Update, so a test that moves the clock calls Update before looking. The
 * parser for the stored stamps is tested on its own near the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Clock.h"
#include "platform/device/DeviceTestKit.h"
#include "platform/store/Prefs.h"
#include "services/DailyRewardProgress.h"
#include "services/ServicesTestKit.h"

using platform::LocalDateTime;
using platform::Prefs;
using Tolvane::DailyRewardBoard;
using Tolvane::ParseClaimTime;

namespace {

// Coins of the shipped sequence, DAY_1 to DAY_9.
const int kCoins[] = {50, 75, 100, 150, 200, 250, 300, 400, 500};

class DailyRewardTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        services_ = PlaceServices();
        ASSERT_NE(services_, nullptr);
        SetClock("2026-03-07 10:00:00");
        // The global clock is given the address of this member, so later SetClock calls take
        // effect without installing it again.
        platform::Clock::Set(&clock_);
    }
    void SetClock(const char* at) {
        std::string error;
        auto t = LocalDateTime::Parse(at);
        // ASSERT_TRUE leaves just this helper: a text that cannot be parsed fails the test, but
        // the calling test goes on.
        ASSERT_TRUE(t && clock_.Start(*t, error)) << at << " " << error;
    }
    // The panel as the home screen opens it: set up once, shown, one frame of its update.
    void Open() {
        board_.Start(services_->DailyRewardManager()->DailyRewardItems());
        board_.OnShow();
        board_.Update();
    }
    int Balance() const { return services_->CoinManager()->TotalCoins(); }
    // Lets the animated counter finish.
    void Settle() { Frames(60); }

    // Keeps the waits independent of the machine's own time zone. These tests cross 8 March 2026,
    // when clocks go forward in much of the US.
    devicetest::ScopedTimeZone tz_{"UTC"};
    platform::GameTimeClock clock_;
    Tolvane::ServicesManager* services_ = nullptr;
    DailyRewardBoard board_;
};

TEST_F(DailyRewardTest, ShippedSequenceHasNineDaysInOrder) {
    const auto& items = services_->DailyRewardManager()->DailyRewardItems();
    ASSERT_EQ(items.size(), 9u);
    for (size_t i = 0; i < items.size(); ++i) {
        // Day values count from 0, while keys and labels count from 1, so index 3 is "DAY 4" with
        // the key CLAIMED_DAY_4.
        EXPECT_EQ(static_cast<size_t>(items[i].GetDayItem()), i);
        EXPECT_EQ(items[i].GetRewardedCoins(), kCoins[i]);
    }
}

TEST_F(DailyRewardTest, FirstStartOffersDayOneAtOnceAndStampsItsTime) {
    Open();
    // Stamps carry no leading zeros: 10:00:00 on 7 March is stored as 2026:3:7:10:0:0. DAY_2 has
    // no stamp until DAY_1 is claimed.
    EXPECT_EQ(Prefs::GetString("TIME_DAY_1"), "2026:3:7:10:0:0");
    EXPECT_FALSE(Prefs::HasKey("TIME_DAY_2"));
    EXPECT_EQ(board_.currentIndex, 0);
    EXPECT_TRUE(board_.IsRewardAvailable());
    EXPECT_TRUE(board_.ClaimInteractable());
    EXPECT_EQ(board_.ClaimText(), "CLAIM");
    EXPECT_EQ(board_.NextRewardCoinText(), "50");
    EXPECT_FALSE(board_.FreeCoinsShown()) << "no video ready";
    const auto& day4 = board_.Days()[3];
    EXPECT_EQ(day4.DayLabel(), "DAY 4");
    EXPECT_EQ(day4.CoinLabel(), "150");
    EXPECT_EQ(day4.IS_CLAIMED_PPK(), "CLAIMED_DAY_4");
    EXPECT_EQ(day4.SAVED_DAY_TIME_PPK(), "TIME_DAY_4");
}

TEST_F(DailyRewardTest, NextDayWaitsTwentyFourHoursToTheSecond) {
    Open();
    const int before = Balance();
    ASSERT_TRUE(board_.Claim());
    EXPECT_EQ(Prefs::GetInt("CLAIMED_DAY_1"), 1);
    EXPECT_TRUE(board_.Days()[0].ClaimedPanelShown());
    // The next day's stamp is the moment of this claim, not the moment the day falls due; the 24
    // hours are added when the stamp is read.
    EXPECT_EQ(Prefs::GetString("TIME_DAY_2"), "2026:3:7:10:0:0");
    EXPECT_EQ(board_.currentIndex, 1);
    EXPECT_EQ(board_.NextRewardCoinText(), "75");
    Settle();
    EXPECT_EQ(Balance(), before + 50);

    struct Case {
        const char* at;
        const char* text;
        bool available;
    };
    // The countdown is hours:minutes:seconds without padding, so 30 seconds before the day is over
    // reads "0:0:30". The limit is inclusive: at exactly 24 hours the reward can be claimed.
    const Case cases[] = {
        {"2026-03-07 10:00:00", "24:0:0", false},
        {"2026-03-08 09:59:30", "0:0:30", false},
        {"2026-03-08 09:59:59", "0:0:1", false},
        {"2026-03-08 10:00:00", "CLAIM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        SetClock(c.at);
        board_.Update();
        EXPECT_EQ(board_.ClaimText(), c.text);
        EXPECT_EQ(board_.IsRewardAvailable(), c.available);
        EXPECT_EQ(board_.ClaimInteractable(), c.available);
    }
}

TEST_F(DailyRewardTest, ThreeDaysLaterOnlyTheNextDayIsOffered) {
    Open();
    ASSERT_TRUE(board_.Claim());
    // Three days and eight hours after the claim. The days that passed do not add up: the board
    // still stands on DAY_2 and pays its 75 alone.
    SetClock("2026-03-10 18:00:00");
    board_.OnShow();
    board_.Update();
    EXPECT_EQ(board_.currentIndex, 1);
    EXPECT_TRUE(board_.IsRewardAvailable());
    // The first claim's counter has to finish before the balance is noted, or its 50 coins could
    // blur the difference of 75 checked below.
    Settle();
    const int before = Balance();
    ASSERT_TRUE(board_.Claim());
    Settle();
    EXPECT_EQ(Balance(), before + 75);
    board_.Update();
    EXPECT_FALSE(board_.IsRewardAvailable()) << "DAY_3 waits a day from this claim";
}

TEST_F(DailyRewardTest, ClaimingTheLastDayStartsAgainWithDayOneClaimableAtOnce) {
    for (int d = 1; d <= 8; ++d) Prefs::SetInt("CLAIMED_DAY_" + std::to_string(d), 1);
    // 25 hours before the test's clock, so DAY_9 is already past its wait. The eight flags above
    // put the board on index 8.
    Prefs::SetString("TIME_DAY_9", "2026:3:6:9:0:0");
    Open();
    ASSERT_EQ(board_.currentIndex, 8);
    EXPECT_TRUE(board_.IsRewardAvailable());
    const int before = Balance();
    ASSERT_TRUE(board_.Claim());
    // Starting again writes 0 into the flags instead of deleting them; the default of -1 tells a
    // missing key from a stored 0.
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(Prefs::GetInt("CLAIMED_DAY_" + std::to_string(d), -1), 0) << d;
    for (const auto& day : board_.Days()) EXPECT_FALSE(day.ClaimedPanelShown());
    EXPECT_EQ(board_.currentIndex, 0);
    EXPECT_EQ(Prefs::GetString("TIME_DAY_1"), "2026:3:7:10:0:0");
    board_.Update();
    EXPECT_EQ(board_.ClaimText(), "CLAIM");
    ASSERT_TRUE(board_.Claim());  // kept as it is: DAY_1 right after the last day
    Settle();
    // 500 for DAY_9 and 50 for DAY_1, both claimed at the same clock time, because DAY_1 has no
    // wait.
    EXPECT_EQ(Balance(), before + 500 + 50);
}

TEST_F(DailyRewardTest, AClockSetBackShowsMoreThanADayToWait) {
    Open();
    ASSERT_TRUE(board_.Claim());
    // DAY_2 falls due at 10:00 on 8 March, 26 hours from here. The stamp is now two hours ahead of
    // the clock, which is within a day, so it is kept and the wait simply grows.
    SetClock("2026-03-07 08:00:00");
    board_.Update();
    EXPECT_EQ(board_.ClaimText(), "26:0:0");
    EXPECT_FALSE(board_.IsRewardAvailable());
    EXPECT_FALSE(board_.Claim());
}

// The clock set back by more than a whole wait is not a wait until that date: it starts again.
TEST_F(DailyRewardTest, AStampMoreThanADayAheadRestartsTheWaitFromNow) {
    Open();
    ASSERT_TRUE(board_.Claim());
    ASSERT_EQ(Prefs::GetString("TIME_DAY_2"), "2026:3:7:10:0:0");
    // The stamp is 24 hours and one second ahead, so Update replaces it with the present time.
    // Kept as it was, it would mean a wait of 48:0:1.
    SetClock("2026-03-06 09:59:59");  // a second more than a day before the claim
    board_.Update();
    EXPECT_EQ(Prefs::GetString("TIME_DAY_2"), "2026:3:6:9:59:59");
    EXPECT_EQ(board_.ClaimText(), "24:0:0");
    // Exactly 24 hours after the new stamp. By the old one DAY_2 would not be due until 10:00 on 8
    // March.
    SetClock("2026-03-07 09:59:59");
    board_.Update();
    EXPECT_EQ(board_.ClaimText(), "CLAIM");
    EXPECT_TRUE(board_.Claim());
}

// A week the rules could never leave (written in part by an older game, or by hand) is read as
// the claim that wrote it left it, and the next claim pays its day.
TEST_F(DailyRewardTest, ADamagedWeekIsReadAsItsClaimLeftIt) {
    struct Case {
        const char* name;
        const char* claimed;  // CLAIMED_DAY_1 .. 9
        const char* healed;
        int current;
    };
    // The results fit one rule: the unbroken run of claimed days from DAY_1 is kept and later
    // flags are cleared. "110100010" keeps "11", so DAY_3 at index 2 is next; "000111111" has no
    // such run and starts from DAY_1. Nine claimed days mean a finished pass and are cleared as
    // well.
    const Case cases[] = {
        {"every day claimed: the pass is over", "111111111", "000000000", 0},
        {"a pass cleared in part", "000111111", "000000000", 0},
        {"a claimed day after an unclaimed one", "110100010", "110000000", 2},
        {"as the rules leave it", "111100000", "111100000", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        SetClock("2026-03-07 10:00:00");
        for (int d = 0; d < 9; ++d) Prefs::SetInt("CLAIMED_DAY_" + std::to_string(d + 1), c.claimed[d] - '0');
        // Two days before the clock, so whichever day the board settles on is past its wait. DAY_1
        // gets no stamp because it can be claimed without one.
        for (int d = 2; d <= 9; ++d) Prefs::SetString("TIME_DAY_" + std::to_string(d), "2026:3:5:10:0:0");
        DailyRewardBoard board;
        board.Start(services_->DailyRewardManager()->DailyRewardItems());
        board.OnShow();
        board.Update();
        // The flags come from the store and the marks from the panels. Both must equal the healed
        // week, so the repair has to be written back and not just displayed.
        std::string flags, shown;
        for (int d = 0; d < 9; ++d) {
            flags += std::to_string(Prefs::GetInt("CLAIMED_DAY_" + std::to_string(d + 1), -1));
            shown += board.Days()[static_cast<size_t>(d)].ClaimedPanelShown() ? '1' : '0';
        }
        EXPECT_EQ(flags, c.healed);
        EXPECT_EQ(shown, c.healed);
        ASSERT_EQ(board.currentIndex, c.current);
        EXPECT_TRUE(board.IsRewardAvailable());
        const int before = Balance();
        ASSERT_TRUE(board.Claim());
        // Read before Settle on purpose: the coins are in the balance as soon as Claim returns,
        // while the counter is still running.
        EXPECT_EQ(Balance(), before + kCoins[c.current]) << "stored whole with the claim";
        EXPECT_EQ(Prefs::GetInt("CLAIMED_DAY_" + std::to_string(c.current + 1)), 1);
        Settle();
    }
}

TEST_F(DailyRewardTest, AClaimPaysOnceAndNothingWithoutACurrentDay) {
    board_.Start(services_->DailyRewardManager()->DailyRewardItems());
    EXPECT_FALSE(board_.Claim()) << "not shown yet: no current day";
    // Valid indexes are 0 to 8. OnShow below picks the current day afresh, so this value does not
    // outlast it.
    board_.currentIndex = 9;
    EXPECT_FALSE(board_.Claim()) << "past the sequence";
    EXPECT_FALSE(Prefs::HasKey("CLAIMED_DAY_1"));
    board_.OnShow();
    const int before = Balance();
    EXPECT_TRUE(board_.Claim());
    // The first claim has already moved the board to DAY_2, whose 24 hours have just begun.
    EXPECT_FALSE(board_.Claim()) << "a second press in the same frame";
    Settle();
    EXPECT_EQ(Balance(), before + 50);
    EXPECT_EQ(board_.currentIndex, 1);
}

TEST_F(DailyRewardTest, AvailabilityKeepsItsLastValueWhileThePanelIsClosed) {
    EXPECT_FALSE(board_.IsRewardAvailable()) << "false until first shown";
    Open();
    ASSERT_TRUE(board_.IsRewardAvailable());
    ASSERT_TRUE(board_.Claim());
    SetClock("2026-03-08 12:00:00");  // claimable again, but no frame of the panel ran
    EXPECT_TRUE(board_.IsRewardAvailable());
    board_.Update();
    EXPECT_TRUE(board_.IsRewardAvailable());
}

TEST_F(DailyRewardTest, FreeCoinsButtonFollowsTheVideoAndHidesWhenPressed) {
    bool ready = false;
    int shown = 0;
    board_.isRewardedVideoAdReady = [&] { return ready; };
    board_.showRewardedVideoAd = [&] { ++shown; };
    Open();
    EXPECT_FALSE(board_.FreeCoinsShown());
    ready = true;
    board_.OnShow();
    EXPECT_TRUE(board_.FreeCoinsShown());
    // The video still reports ready here, so it is the press itself that hides the button.
    board_.FreeCoins();
    EXPECT_FALSE(board_.FreeCoinsShown());
    EXPECT_EQ(shown, 1);
}

TEST(ClaimTimeTest, OnlySixInRangeFieldsOnTheCalendarAreRead) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A readable stamp has exactly six fields of digits, with no sign, space or extra colon, and
    // must name a real date and time: 29 February passes in 2024, a leap year, but not in 2025.
    // Hours end at 23, minutes and seconds at 59, and year 0 is refused. The 20-digit year is too
    // large for a 64-bit integer and has to be rejected, not wrapped.
    const Case cases[] = {
        {"2024:3:7:9:5:30", true},
        {"2024:2:29:23:59:59", true},
        {"2026:03:07:09:05:30", true},  // leading zeros read as numbers
        {"", false},
        {"2026:13:40:10:0:0", false},
        {"2026:3:7:9:5:30:1", false},
        {"2026:3:7:9:5:30:", false},
        {"2026:3:7:9:5", false},
        {"2026:2:30:0:0:0", false},
        {"2025:2:29:0:0:0", false},
        {"2026:4:31:0:0:0", false},
        {"2026:3:7:24:0:0", false},
        {"2026:3:7:9:60:0", false},
        {"2026:3:7:9:5:60", false},
        {"0:1:1:0:0:0", false},
        {"2026:-3:7:9:5:30", false},
        {"+2026:3:7:9:5:30", false},
        {" 2026:3:7:9:5:30", false},
        {"2026:3:7:9:5:30 ", false},
        {"2026::7:9:5:30", false},
        {"2026:3:7:9:5:x", false},
        {"99999999999999999999:1:1:0:0:0", false},
        {"2026-03-07 09:05:30", false},
        {"garbage", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseClaimTime(c.text).has_value(), c.ok) << '"' << c.text << '"';
    // Writing a parsed stamp gives back the same text as long as it had no leading zeros.
    EXPECT_EQ(Tolvane::ClaimTimeText(*ParseClaimTime("2024:3:7:9:5:30")), "2024:3:7:9:5:30");
}

// A day whose stored time cannot be read counts as claimable now: it pays once, and its key is
// not rewritten by looking at it.
TEST_F(DailyRewardTest, AnUnreadableClaimTimeIsClaimableNowAndPaysOnce) {
    const char* values[] = {"", "2026:13:40:10:0:0", "2026:3:7:9:5:30:1", "2026:2:30:0:0:0", "2026:3:7:9:61:0", "x"};
    for (const char* value : values) {
        SCOPED_TRACE(std::string("\"") + value + "\"");
        Prefs::DeleteAll();
        SetClock("2026-03-07 10:00:00");
        // With DAY_1 claimed the board stands on DAY_2, the day whose stamp holds the damaged
        // value.
        Prefs::SetInt("CLAIMED_DAY_1", 1);
        Prefs::SetString("TIME_DAY_1", "2026:3:6:10:0:0");
        Prefs::SetString("TIME_DAY_2", value);
        DailyRewardBoard board;
        board.Start(services_->DailyRewardManager()->DailyRewardItems());
        board.OnShow();
        board.Update();
        ASSERT_EQ(board.currentIndex, 1);
        EXPECT_TRUE(board.IsRewardAvailable());
        EXPECT_EQ(Prefs::GetString("TIME_DAY_2"), value);
        const int before = Balance();
        EXPECT_TRUE(board.Claim());
        EXPECT_FALSE(board.Claim());
        Settle();
        EXPECT_EQ(Balance(), before + 75);
        // Claiming leaves the damaged stamp in place too. What stops a second payment is that the
        // board moves on to DAY_3, which is stamped with the claim's time and starts its own wait.
        EXPECT_EQ(Prefs::GetString("TIME_DAY_2"), value);
        EXPECT_EQ(Prefs::GetString("TIME_DAY_3"), "2026:3:7:10:0:0");
    }
}

}  // namespace
