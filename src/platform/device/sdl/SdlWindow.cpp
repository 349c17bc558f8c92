/*
 * Owns an SDL window with its OpenGL ES context, and turns SDL events into one pointer for Input.
 * Open must succeed before frames are drawn; a run then repeats PollEvents, drawing, Swap and
 * Pace. Mouse, finger and space bar share the held_ bits, so Input sees one press however many of
 * them are down. Screen gets its size in drawable pixels, the same units PointerAt uses for
 * positions.
 */
#include "platform/device/sdl/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/input/Input.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {
// One bit for each source of a press, combined in held_.
enum : unsigned { kMouse = 1, kTouch = 2, kSpace = 4 };

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

bool IsHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}
}  // namespace

SdlWindow::~SdlWindow() { Close(); }

// The counter's starting point is arbitrary, so only differences between two readings mean
// anything.
double SdlWindow::Seconds() {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq);
}

const char* SdlWindow::driver() const { return videoInit_ ? SDL_GetCurrentVideoDriver() : ""; }

// Failures after SDL has started go through Close, so a failed Open leaves no window, context or
// subsystem behind. NoDisplay is kept apart from Failed so the caller can tell a missing screen
// from a broken setup.
SdlWindow::OpenResult SdlWindow::Open(const Settings& settings, std::string& error) {
    // Touch and mouse each feed the pointer themselves: no synthetic copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The click that brings the window to the front also counts as a press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Remembered so that a headless driver the user asked for by name is not mistaken below for
    // SDL's own fallback.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Must come before the subsystem starts, since SDL picks its video driver there.
    if (settings.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        // An offscreen run needs no display, so a failure there is never reported as a missing
        // one.
        return settings.offscreen ? OpenResult::Failed : OpenResult::NoDisplay;
    }
    // Set before the checks that follow, because Close shuts the subsystem down only when this is
    // true.
    videoInit_ = true;
    // With no X11 or Wayland server SDL falls back to drivers that show nothing.
    if (!settings.offscreen && IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && !(asked && *asked)) {
        error = "no display";
        Close();
        return OpenResult::NoDisplay;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        error = "no display";
        Close();
        return OpenResult::NoDisplay;
    }

    int w = settings.width, h = settings.height;
    SDL_Rect usable;
    if (!settings.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 64) {
        // A short screen: keep the portrait shape, just smaller.
        const float k = static_cast<float>(usable.h - 64) / static_cast<float>(h);
        w = static_cast<int>(static_cast<float>(w) * k);
        h = static_cast<int>(static_cast<float>(h) * k);
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    // Plain colour and depth: the renderer multisamples in a framebuffer of its own where that
    // pays, so the window's format never has to be found again.
    SDL_GL_ResetAttributes();
    // The attributes have to be set before the window is created, as its pixel format is chosen
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_) context_ = SDL_GL_CreateContext(Win(window_));
    if (!context_) {
        // The SDL error is read before Close, whose own SDL calls could replace it.
        error = std::string("cannot create an OpenGL ES 3.0 window: ") + SDL_GetError();
        Close();
        return OpenResult::Failed;
    }
    SDL_GL_MakeCurrent(Win(window_), context_);
    if (!settings.offscreen) SDL_SetWindowMinimumSize(Win(window_), 180, 320);

    swapInterval_ = 0;
    if (settings.vsync) {
        // Adaptive first: a late frame tears a little instead of waiting a whole refresh.
        if (SDL_GL_SetSwapInterval(-1) == 0)
            swapInterval_ = -1;
        else if (SDL_GL_SetSwapInterval(1) == 0)
            swapInterval_ = 1;
    }
    // Reached when vsync is off or both intervals were refused; asking for 0 keeps a driver's
    // default from waiting anyway.
    if (swapInterval_ == 0) SDL_GL_SetSwapInterval(0);
    // Tells Pace that Swap already waits for the display, so it does not sleep as well.
    vsync_ = swapInterval_ != 0;
    focused_ = true;
    minimized_ = false;
    held_ = 0;
    finger_ = -1;
    // The schedule starts here, so the time spent opening is not taken for lag by the first Pace.
    nextFrame_ = Seconds();
    {
        int w = 0, h = 0;
        drawableSize(w, h);
        if (w > 0 && h > 0) Screen::SetSize(w, h);
    }
    return OpenResult::Ok;
}

// The context goes before its window, and both before the subsystem. Clearing each member makes a
// second call harmless, as when the destructor runs after a failed Open.
void SdlWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(Win(window_));
    context_ = nullptr;
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInit_ = false;
}

// Gives 0 by 0 without a window; callers test for that before passing a size on.
void SdlWindow::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(Win(window_), &width, &height);
}

void SdlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(Win(window_));
}

// Sleeps until the next slot of a fixed schedule, so small delays do not add up. At 50 fps a slot
// is 20 ms: with the last at 100 ms, the next is 120. Arriving at 112 sleeps 8 ms; arriving at 130
// does not sleep and keeps 120 as the base; arriving at 145 is over one period late and restarts
// from 145.
void SdlWindow::Pace(int fps) {
    const double now = Seconds();
    if (vsync_ || fps <= 0) {
        nextFrame_ = now;
        return;
    }
    const double period = 1.0 / fps;
    nextFrame_ += period;
    if (nextFrame_ > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
    } else if (now - nextFrame_ > period) {
        nextFrame_ = now;  // fell behind: start counting again rather than rush to catch up
    }
}

// Input hears only the change between nothing held and something held. Mouse down gives 1 and a
// press, space down gives 5, mouse up leaves 4 with no release, and space up gives 0 and the
// release.
void SdlWindow::SetHeld(int source, bool down) {
    const unsigned before = held_;
    held_ = down ? held_ | static_cast<unsigned>(source) : held_ & ~static_cast<unsigned>(source);
    if (before == 0 && held_ != 0) Input::Press();
    if (before != 0 && held_ == 0) Input::Release();
}

void SdlWindow::ReleaseAll() {
    // Forgetting the finger makes its later motion and lift events ignored until a new touch
    // begins.
    finger_ = -1;
    if (held_ != 0) {
        held_ = 0;
        Input::Release();
    }
}

// Window coordinates (points, origin top left) to drawable pixels, origin bottom left.
void SdlWindow::PointerAt(float x, float y) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(Win(window_), &ww, &wh);
    SDL_GL_GetDrawableSize(Win(window_), &dw, &dh);
    if (ww <= 0 || wh <= 0) return;
    const float sx = static_cast<float>(dw) / static_cast<float>(ww),
                sy = static_cast<float>(dh) / static_cast<float>(wh);
    // In a 400 by 800 window with an 800 by 1600 surface, point (100, 200) becomes (200, 1200).
    Input::Move({x * sx, static_cast<float>(dh) - y * sy});
}

// Drains the whole queue even after a quit request, so the held state and the screen size are up
// to date when it returns false.
bool SdlWindow::PollEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        ReleaseAll();  // a button held while switching away must not stay held
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimized_ = true;
                        ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    default: break;
                }
                break;
            // Android sends these when the app goes to the background and comes back.
            case SDL_APP_WILLENTERBACKGROUND:
                minimized_ = true;
                ReleaseAll();
                break;
            case SDL_APP_DIDENTERFOREGROUND: minimized_ = false; break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    PointerAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // The position goes out before the press, so the press lands where the button went
                // down and not at the last motion.
                PointerAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                SetHeld(kMouse, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_FINGERDOWN:
                if (finger_ != -1) break;  // one primary pointer: later fingers are ignored
                finger_ = static_cast<int64_t>(e.tfinger.fingerId);
                [[fallthrough]];
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A new touch falls through to here and passes, as finger_ was just set to its id.
                if (static_cast<int64_t>(e.tfinger.fingerId) != finger_) break;
                int ww = 0, wh = 0;
                SDL_GetWindowSize(Win(window_), &ww, &wh);
                // SDL gives finger positions as 0 to 1 of the window, while PointerAt expects
                // window points: 0.5 across a width of 400 is 200.
                PointerAt(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                if (e.type == SDL_FINGERDOWN) SetHeld(kTouch, true);
                if (e.type == SDL_FINGERUP) {
                    finger_ = -1;
                    SetHeld(kTouch, false);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Key repeats are skipped; one arriving after ReleaseAll would otherwise start a
                // new press.
                if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) SetHeld(kSpace, e.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
    // The UI lays itself out on the drawing surface the pointer is measured in.
    int w = 0, h = 0;
    drawableSize(w, h);
    // Read on every call, so a resize needs no event of its own; a zero size keeps the last
    // layout.
    if (w > 0 && h > 0) Screen::SetSize(w, h);
    return open;
}

void SdlWindow::WaitForEvent(double seconds) {
#if TOLVANE_WEB
    (void)seconds;  // the browser calls no frames while the page is hidden; a wait would block it
#else
    // With a null event SDL leaves what arrived in the queue for the next PollEvents. The wait is
    // in whole milliseconds: 0.25 gives 250.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
#endif
}

}  // namespace platform
