// --ads on the command line of the built game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

struct Played {
    int status = -1;
    std::string out;  // stdout and stderr
};

Played Tolvane(const std::string& args) {
    // Named after the process id so that test processes running side by side keep apart, and
    // removed before the run so that nothing saved earlier affects the game.
    const fs::path dir = fs::temp_directory_path() / ("tolvane-ads-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The shell parses args as they stand, so a spec with a semicolon needs quotes of its own, or
    // the command would end there.
    const std::string cmd = "'" + std::string(TOLVANE_BINARY) + "' --headless --scene Ingame --data-dir '" +
                            dir.string() + "' " + args + " 2>&1";
    Played r;
    const testsupport::CommandResult game = testsupport::RunCommand(cmd);
    r.status = game.status;
    r.out = game.out;
    fs::remove_all(dir);
    return r;
}

TEST(AdsOptionTest, AMalformedSpecExitsWithItsMessageAndTheUsage) {
    const Played r = Tolvane("--ads 'placement=outcome:lost'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("tolvane: --ads: placement outcome: \"lost\" is not watched, closed, skipped, failed, error "
                         "or none"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[--ads SPEC]"), std::string::npos) << r.out;
    // A missing SPEC is refused with the same exit status.
    EXPECT_EQ(Tolvane("--ads").status, 2);
}

TEST(AdsOptionTest, NetworksThatNeverFillOfferNoReviveWhereTheDefaultDoes) {
    // Both runs share the seed and the short autoplay, so the fill setting is the only difference.
    // The default run must reach the revive state, or its absence from the second run would prove
    // nothing.
    const std::string play = "--autoplay=short --levels 1 --seed 3 --trace";
    const Played byDefault = Tolvane(play);
    ASSERT_EQ(byDefault.status, 0) << byDefault.out;
    EXPECT_NE(byDefault.out.find("\"state\":\"Ingame_Revive\""), std::string::npos) << byDefault.out;
    const Played never = Tolvane(play + " --ads 'admob=fill:never;placement=fill:never'");
    ASSERT_EQ(never.status, 0) << never.out;
    EXPECT_EQ(never.out.find("\"state\":\"Ingame_Revive\""), std::string::npos) << never.out;
    EXPECT_NE(never.out.find("\"state\":\"Ingame_GameOver\""), std::string::npos) << never.out;
    EXPECT_EQ(never.out.find("\"action\":\"ready\""), std::string::npos) << "nothing filled: " << never.out;
}

}  // namespace
