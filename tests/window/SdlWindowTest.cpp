// The window's events as the game sees them: one pointer from mouse, touch and space bar, in
// pixels from the bottom left; pausing while unfocused or minimised; pacing without vsync.
// Events are pushed into SDL's queue as the system would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "WindowTestKit.h"
#include "platform/device/sdl/SdlDevice.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

// Turns made-up SDL events into what the game reads: pointer state, pausing, the end of the loop.
// The static helpers fill an event and queue it; Frame() makes the window drain the queue and only
// then latches input, so a test pushes first, calls Frame() and reads Input or the window after
// it. The engine is declared before the window, so it exists before the window feeds it and
// outlives it.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TOLVANE_SKIP_WITHOUT_DISPLAY();
        std::string error;
        ASSERT_EQ(window_.Open(windowtest::SmallWindow(), error), SdlWindow::OpenResult::Ok) << error;
        // Set only after the check above has passed: a failed ASSERT leaves SetUp early but
        // TearDown still runs, and must not close a window that never opened.
        opened_ = true;
        // What the X server says about a new window comes first.
        for (int i = 0; i < 5; ++i) window_.PollEvents();
        window_.drawableSize(width_, height_);
    }
    void TearDown() override {
        if (opened_) window_.Close();
    }
    // SDL copies the event into its queue, so the address of this by-value parameter need not
    // outlive the call.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // SDL gives touches as fractions of the window from the top left: y 0.25 is a quarter of the
    // way down, hence 0.75 of the height in the game's pixels.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        Push(e);
    }
    static void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    }
    // One frame: events in, input latched.
    bool Frame() {
        const bool open = window_.PollEvents();
        Input::BeginFrame();
        return open;
    }

    platform::Engine engine_;  // the input the window feeds
    SdlWindow window_;
    bool opened_ = false;
    int width_ = 0, height_ = 0;
};

TEST_F(SdlWindowTest, MouseButtonZeroIsThePointerInPixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 10.f);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(height_ - 20));
    Frame();
    // Nothing was pushed for this frame: the press shows for one frame, the hold goes on.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0)) << "held";
    Mouse(SDL_MOUSEBUTTONUP, 30, 40);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "only the primary button is the pointer";
}

TEST_F(SdlWindowTest, FirstTouchIsThePointerAndLaterFingersAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, width_ * 0.5f, 1);
    EXPECT_NEAR(Input::mousePosition().y, height_ * 0.75f, 1);
    // The second finger goes down and up within one frame, and must neither move the pointer to
    // 0.9 nor let it go.
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "a second finger lifting does not release the first";
    EXPECT_NEAR(Input::mousePosition().x, width_ * 0.5f, 1);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Frame();
    EXPECT_NEAR(Input::mousePosition().x, width_ * 0.25f, 1);
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlWindowTest, SpaceBarHoldsThePointerAlongsideTheMouse) {
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Key(SDL_KEYDOWN, SDLK_SPACE, true);  // auto-repeat is no new press
    // The pointer is already down, so the mouse joining in is no new press either.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Key(SDL_KEYUP, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the mouse still holds it";
    // The last holder lets go, and only now does the release show.
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Key(SDL_KEYDOWN, SDLK_a);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "other keys do nothing";
}

TEST_F(SdlWindowTest, LosingFocusOrMinimisingPausesAndLetsGo) {
    const struct {
        SDL_WindowEventID away, back;
    } cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                 {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.away));
        EXPECT_FALSE(window_.paused());
        Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
        Frame();
        // Without a held button here, the check below that it was let go would pass for nothing.
        ASSERT_TRUE(Input::GetMouseButton(0));
        // No button-up event is pushed: the release has to come from the window event itself.
        Window(c.away);
        Frame();
        EXPECT_TRUE(window_.paused());
        EXPECT_FALSE(Input::GetMouseButton(0)) << "a button held while leaving must not stay held";
        Window(c.back);
        Frame();
        EXPECT_FALSE(window_.paused());
    }
}

TEST_F(SdlWindowTest, ClosingEndsTheLoop) {
    // An ordinary frame answers true first, so the false below is down to SDL_QUIT.
    EXPECT_TRUE(Frame());
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_FALSE(Frame());
}

TEST_F(SdlWindowTest, ClipboardHoldsWhatTheGameCopies) {
    SdlDevice device;
    device.SetClipboardText("TOLVANE 42");
    EXPECT_EQ(device.GetClipboardText(), "TOLVANE 42");
}

// A cap, not a speed goal: without vsync the target frame rate keeps frames apart.
TEST_F(SdlWindowTest, TargetFrameRateSpacesFramesWhereVsyncIsOff) {
    // With vsync on, the display could space the frames and the timing would say nothing about
    // Pace.
    ASSERT_FALSE(window_.vsync());
    // Called once before the clock starts, so the first timed call already has a frame to keep its
    // distance from.
    window_.Pace(50);
    const double start = SdlWindow::Seconds();
    for (int i = 0; i < 10; ++i) window_.Pace(50);
    // Ten frames at 50 a second take 10 x 20 ms = 0.2 s, less 10 ms of timer slack. There is no
    // upper bound, so a slow machine does not fail the test.
    EXPECT_GE(SdlWindow::Seconds() - start, 0.19);
}

}  // namespace
