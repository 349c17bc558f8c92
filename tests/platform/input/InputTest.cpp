/*
 * Checks how presses, releases and moves arriving between frames become the button states and
 * position that a frame reads. The sources call Press, Release and Move, then BeginFrame turns
 * what has gathered into one state for the getters. That state is reached through static calls, so
 * each case or test builds its own engine first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

using platform::Input;

namespace {

// What the sources say between two frames, then what the frame reads.
struct Step {
    std::string between;  // 'p' press, 'r' release, in order
    bool down, held, up;
};

TEST(InputTest, ButtonStatesAcrossFrames) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Down and up compare the button with the last frame: "rp" on a held button gives neither,
    // while "pr" on an idle one still gives up, so a quick tap is not lost.
    const Case cases[] = {
        {"press, hold, release",
         {{"p", true, true, false}, {"", false, true, false}, {"r", false, false, true}, {"", false, false, false}}},
        {"press and release between two frames read as a release only",
         {{"pr", false, false, true}, {"", false, false, false}}},
        {"quick tap while idle, then a real press", {{"pr", false, false, true}, {"p", true, true, false}}},
        {"let go and pressed again between frames keeps holding",
         {{"p", true, true, false}, {"rp", false, true, false}, {"r", false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine engine;  // fresh input for each case
        int frame = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "frame " << ++frame);
            // Any character other than 'p' counts as a release.
            for (char a : s.between) a == 'p' ? Input::Press() : Input::Release();
            Input::BeginFrame();
            EXPECT_EQ(Input::GetMouseButtonDown(0), s.down);
            EXPECT_EQ(Input::GetMouseButton(0), s.held);
            EXPECT_EQ(Input::GetMouseButtonUp(0), s.up);
            EXPECT_FALSE(Input::GetMouseButtonDown(1) || Input::GetMouseButton(1) || Input::GetMouseButtonUp(1));
        }
    }
}

TEST(InputTest, PositionFollowsTheLastMove) {
    platform::Engine engine;
    Input::Move({10, 20});
    Input::Move({30, 40});
    Input::BeginFrame();
    EXPECT_EQ(Input::mousePosition(), (platform::Vector2{30, 40}));
}

}  // namespace
