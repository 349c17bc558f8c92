/*
 * Checks the text format of pointer scripts, their playback into Input and the loading of script
 * files. Parse turns lines of a time and an action into steps, and Feed plays the steps that have
 * come due. Input shows their effect only after BeginFrame, so each Feed is followed by one before
 * anything is read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/PointerScript.h"

using platform::Input;
using platform::PointerScript;
using platform::Vector2;
namespace fs = std::filesystem;

namespace {

using Kind = PointerScript::Step::Kind;

TEST(PointerScriptTest, RefusesWhatCannotBePlayedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Times and coordinates are plain finite decimals: nan, inf, hex and huge values are turned
    // down, though common C number parsers accept some of them. Times may not be negative or
    // decrease from one line to the next.
    const Case cases[] = {
        {"nan press", "line 1: expected a time"},
        {"1 press\ninf release", "line 2: expected a time"},
        {"-inf press", "line 1: expected a time"},
        {"0x1p3 press", "line 1: expected a time"},
        {"1e300 press", "line 1: expected a time"},
        {"-1 press", "line 1: expected a time"},
        {"1 press 10", "line 1: press takes nothing or X Y"},
        {"1 release ten 20", "line 1: release takes nothing or X Y"},
        {"1 press 10 20 30", "line 1: unexpected \"30\""},
        {"1 move nan 4", "line 1: move needs X Y"},
        {"1 move 0x10 4", "line 1: move needs X Y"},
        {"1 move 1 1e300", "line 1: move needs X Y"},
        {"2 press\n1 release", "line 2: times must not go back"},
        {"1 hold", "line 1: unknown action \"hold\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PointerScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A failed parse keeps nothing, even when earlier lines were good: "2 press" is dropped
        // along with the "1 release" after it.
        EXPECT_TRUE(script.steps().empty());
    }
}

TEST(PointerScriptTest, PressAndReleaseMayNameWhereThePointerIs) {
    PointerScript script;
    std::string error;
    ASSERT_TRUE(
        script.Parse("# holds\n0.5 press 10 20\n\n1 release\n1.5 move 3 4\n2 release 30.5 40\n3 tap Play\n", error))
        << error;
    const auto& s = script.steps();
    // Seven lines give five steps, as the comment and the blank line add none.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].kind, Kind::Press);
    EXPECT_TRUE(s[0].moves);
    EXPECT_EQ(s[0].position, (Vector2{10, 20}));
    EXPECT_EQ(s[1].kind, Kind::Release);
    EXPECT_FALSE(s[1].moves);
    EXPECT_EQ(s[2].kind, Kind::Move);
    EXPECT_TRUE(s[3].moves);
    EXPECT_EQ(s[3].position, (Vector2{30.5f, 40}));
    EXPECT_EQ(s[4].control, "Play");

    // The pointer is there before the button goes down; a bare release leaves it where it was.
    platform::Engine engine;  // fresh input
    // Starting somewhere else proves that the press itself brings the pointer to 10, 20.
    Input::Move({1, 1});
    // A step is due once the time fed reaches its own: 0.5 plays the press and 1.0 the release.
    // The move at 1.5 is not reached, so the position stays put.
    script.Feed(0.5, [](const std::string&) {});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
    script.Feed(1.0, [](const std::string&) {});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{10, 20}));
}

TEST(PointerScriptTest, LoadRefusesAFolderAndAnOversizedFile) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and the path
    // is taken from it only afterwards.
    char pattern[] = "/tmp/tolvane-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path big = dir / "big.script";
    {
        std::ofstream out(big);
        out << "1 press\n";
    }
    fs::resize_file(big, PointerScript::kMaxFileBytes + 1);  // the rest reads as zero bytes
    const fs::path exact = dir / "exact.script";
    {
        std::ofstream out(exact);
        // A long comment line with no newline at its end must still load.
        out << "1 press\n" << std::string(1000, '#');
    }
    struct Case {
        fs::path path;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {dir, false, "is a folder"},
        {big, false, "larger than a script may be"},
        {dir / "missing.script", false, "cannot read"},
        {exact, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        PointerScript script;
        std::string error;
        EXPECT_EQ(script.Load(c.path.string(), error), c.ok) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The checks in the loop are not fatal, so a failing case still gets here and the folder is
    // removed.
    fs::remove_all(dir);
}

}  // namespace
