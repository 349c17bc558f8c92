/*
 * Checks the controllers behind the rating popup and the push messages. Each one acts by being
 * added to an object of a running engine, and the tests then look at what it leaves behind: popups
 * reported to a hook, the answer in Prefs, opened store pages or log lines. RatingPrompt and
 * PushMessaging are reached through static calls, yet what they hold ends with the engine, so one
 * test swaps engines to prove nothing carries over. The last test runs the built program and
 * searches its output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/device/DeviceTestKit.h"
#include "platform/device/NullDevice.h"
#include "platform/device/PushMessaging.h"
#include "platform/device/RatingPrompt.h"
#include "platform/store/Prefs.h"
#include "services/PushMessageController.h"
#include "services/RatingPromptController.h"
#include "services/ServicesTestKit.h"
#include "services/StoreKeys.h"

using platform::NullDevice;
using platform::Prefs;
using platform::PushMessaging;
using platform::RatingPrompt;

namespace {

class RatingPromptTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        ASSERT_NE(PlaceServices(), nullptr);
        // A popup needs a hook to be shown at all. This one records the request, and the popup
        // then stays open until Respond is called.
        RatingPrompt::SetDialogHook([this](bool forced) { dialogs.push_back(forced); });
    }
    // The popup is requested while the component is being added, so tests can check the dialogs
    // right after this call without running a frame.
    template <class T>
    static void Create() {
        platform::GameObject::Create("Prompt")->AddComponent<T>();
    }
    std::vector<bool> dialogs;  // one entry per popup shown: forced or not
};

TEST_F(RatingPromptTest, NormalAsksOncePerInstallAndForcedAlways) {
    EXPECT_EQ(std::string(RatingPrompt::kQuestion), "Enjoying the game?");
    Create<RatingPromptController>();
    ASSERT_EQ(dialogs, std::vector<bool>{false});
    RatingPrompt::Respond(RatingPrompt::Answer::Later);
    // Putting the question off leaves Asked in the store, which is enough to keep the normal
    // controller quiet from then on. The forced one ignores it.
    EXPECT_EQ(Prefs::GetInt(RatingPrompt::STATE_PPK), RatingPrompt::Asked);
    Create<RatingPromptController>();
    EXPECT_EQ(dialogs.size(), 1u) << "asked once per install";
    Create<ForcedRatingPromptController>();
    EXPECT_EQ(dialogs, (std::vector<bool>{false, true}));
    RatingPrompt::Respond(RatingPrompt::Answer::Later);
    EXPECT_TRUE(NullDevice::Instance().openedUrls().empty());
}

TEST_F(RatingPromptTest, RatedOrDeclinedStopsTheNormalOneAndRateOpensTheStorePage) {
    struct Case {
        RatingPrompt::Answer answer;
        RatingPrompt::State stored;
        size_t opened;
    };
    const Case cases[] = {
        {RatingPrompt::Answer::Rate, RatingPrompt::Rated, 1},
        {RatingPrompt::Answer::Never, RatingPrompt::Declined, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        Prefs::DeleteAll();
        // Opened pages pile up over the cases, so each row is measured against the count at its
        // start: Rate adds one page, Never adds none.
        const size_t before = NullDevice::Instance().openedUrls().size();
        dialogs.clear();
        Create<ForcedRatingPromptController>();  // answered on the forced one first
        RatingPrompt::Respond(c.answer);
        EXPECT_EQ(RatingPrompt::Stored(), c.stored);
        ASSERT_EQ(NullDevice::Instance().openedUrls().size(), before + c.opened);
        if (c.opened) {
            EXPECT_EQ(NullDevice::Instance().openedUrls().back(), "https://store.example.com/apps/tolvane");
        }
        Create<RatingPromptController>();
        // The one entry is the forced popup from above; the normal controller has added nothing.
        EXPECT_EQ(dialogs.size(), 1u) << "the normal one never asks after that";
        RatingPrompt::Respond(RatingPrompt::Answer::Rate);  // no popup open: nothing happens
        EXPECT_EQ(NullDevice::Instance().openedUrls().size(), before + c.opened);
    }
}

TEST_F(RatingPromptTest, HeadlessShowsNothingAndStoresNothing) {
    // Takes away the hook set in SetUp. Without one even the forced prompt stays closed, and since
    // no state is stored, the one normal question is not used up.
    RatingPrompt::SetDialogHook(nullptr);
    Create<RatingPromptController>();
    Create<ForcedRatingPromptController>();
    EXPECT_FALSE(RatingPrompt::IsOpen());
    EXPECT_FALSE(Prefs::HasKey(RatingPrompt::STATE_PPK));
}

TEST(RatingPromptKeyTest, ContentNamesCannotTakeTheRatingKey) {
    // StoreKeyNameFault returns a description of what is wrong with a name, so a non-empty result
    // means the name is refused.
    EXPECT_NE(Tolvane::StoreKeyNameFault(RatingPrompt::STATE_PPK), "");
}

class PushMessageTest : public servicestest::ServicesFixture {
protected:
    // Drops the fixture's engine for one made with `settings` (on the same store).
    void NewEngine(platform::Engine::Settings settings) {
        engine_.reset();
        // The store is filled in here, so a test's settings need to hold just what it varies.
        settings.store = store_.get();
        engine_.emplace(settings);
    }
    static void CreateController() { platform::GameObject::Create("Push")->AddComponent<PushMessageController>(); }
};

TEST_F(PushMessageTest, LogsEachSenderEscapedAndNeverTheToken) {
    devicetest::LogLines log;
    PushMessaging::Post("early");  // before anyone listens: waits
    auto* push = platform::GameObject::Create("Push")->AddComponent<PushMessageController>();
    ASSERT_NE(push, nullptr);
    EXPECT_TRUE(log.lines.empty()) << "subscribes before its first frame, not when created";
    // This frame subscribes the controller and hands it the waiting "early", which becomes the
    // first log line.
    Frame();
    struct Case {
        std::string sender;
        std::string logged;
    };
    // Control characters are written as \x and two hex digits, so a line break in a sender cannot
    // start a forged log line. A backslash is doubled, which keeps a typed "\x0a" distinct from an
    // escaped one, and UTF-8 text passes unchanged. The cap counts the sender's characters before
    // escaping: 255 x and a line break make 256, although the break takes four characters in the
    // log. The two bytes of \xc3\xa9 count as one character.
    const Case cases[] = {
        {"Alice", "Alice"},
        {"a\nReceived a new message from: forged", "a\\x0aReceived a new message from: forged"},
        {"\x1b[2Jred\r\t", "\\x1b[2Jred\\x0d\\x09"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"back\\slash\x7f", "back\\\\slash\\x7f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        // Capped at 256 characters, then an ellipsis; a character is never cut in two.
        {std::string(256, 'x'), std::string(256, 'x')},
        {std::string(257, 'x'), std::string(256, 'x') + "\u2026"},
        {std::string(255, 'x') + "\xc3\xa9", std::string(255, 'x') + "\xc3\xa9"},
        {std::string(256, 'x') + "\xc3\xa9", std::string(256, 'x') + "\u2026"},
        {std::string(255, 'x') + "\n" + std::string(100000, 'y'), std::string(255, 'x') + "\\x0a\u2026"},
    };
    for (const Case& c : cases) PushMessaging::Post(c.sender);
    // The extra line is "early". Once the controller listens, a posted message is logged at once,
    // with no frame in between.
    ASSERT_EQ(log.lines.size(), 1 + std::size(cases)) << log.All();
    EXPECT_EQ(log.lines[0], "Received a new message from: early");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(log.lines[i + 1], "Received a new message from: " + cases[i].logged);
    EXPECT_EQ(log.All().find(PushMessaging::Token()), std::string::npos);
}

// The engine's settings post the run's messages; a window has no push service.
TEST_F(PushMessageTest, EngineSettingsDeliverTheirMessagesOnlyHeadless) {
    struct Case {
        bool headless;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {true, {"Received a new message from: Ops", "Received a new message from: a\\x0ab"}},
        {false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headless ? "headless" : "window");
        platform::Engine::Settings settings;
        settings.pushMessages = {"Ops", "a\nb"};
        settings.headless = c.headless;
        NewEngine(settings);
        // Capturing starts after the engine is made, so its start-up lines stay out of the
        // comparison. The messages from the settings wait until the controller subscribes in the
        // frame below.
        devicetest::LogLines log;
        CreateController();
        Frame();
        EXPECT_EQ(log.lines, c.logged);
    }
}

// What one engine's push client and popup hold ends with it: the next engine has no message
// waiting and no popup open.
TEST_F(PushMessageTest, ANewEngineHasNoWaitingMessageAndNoOpenPopup) {
    // Leaves both kinds of leftover behind: a message nobody has received and, below, a popup
    // nobody has answered.
    PushMessaging::Post("left over");
    RatingPrompt::SetDialogHook([](bool) {});
    ASSERT_TRUE(RatingPrompt::Request(true, nullptr));
    ASSERT_TRUE(RatingPrompt::IsOpen());
    NewEngine({});
    EXPECT_FALSE(RatingPrompt::IsOpen());
    // Request needs a hook to open a popup, so one is set for the new engine before asking.
    RatingPrompt::SetDialogHook([](bool) {});
    EXPECT_TRUE(RatingPrompt::Request(true, nullptr)) << "a popup can open again";
    devicetest::LogLines log;
    CreateController();
    Frame();
    EXPECT_TRUE(log.lines.empty()) << log.All();
    // Proves that the controller is listening, so the empty log above means no message was waiting
    // and not that nobody had subscribed.
    PushMessaging::Post("now");
    EXPECT_EQ(log.lines, std::vector<std::string>{"Received a new message from: now"});
}

// The whole program: a headless run with --push-message writes the line to its log, and the
// token shows in none of its output, traced or not.
TEST(PushMessageRunTest, HeadlessOptionDeliversAndTheTokenAppearsNowhere) {
    devicetest::ScratchFolder dir;
    const std::string sender = "Ops\x1b[31m\nteam";
    // Runs as a separate process, so the checks cover everything it prints: the log arrives on the
    // error stream and the trace on standard output.
    const auto r = devicetest::RunProgram(TOLVANE_BINARY,
                                          {"--headless", "--frames", "5", "--trace", "--data-dir",
                                           (dir.path() / "data").string(), "--push-message", sender},
                                          dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Received a new message from: Ops\\x1b[31m\\x0ateam\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    const std::string token(PushMessaging::Token());
    EXPECT_EQ(r.out.find(token), std::string::npos);
    EXPECT_EQ(r.err.find(token), std::string::npos);
    // Without this, a run that printed no trace would also pass the checks that the token is
    // absent.
    EXPECT_NE(r.out.find("\"event\":\"scene\""), std::string::npos) << "the run did play";
}

}  // namespace
