#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The game's window on SDL2 with an OpenGL ES 3.0 context. Turns mouse button 0, the first
// touch and the space bar into the one pointer Input knows (pixels, origin bottom left), and
// tracks whether the player is looking: minimised or unfocused means paused.
class SdlWindow {
public:
    struct Settings {
        std::string title = "Tolvane";
        int width = 540;  // portrait, in screen points
        int height = 960;
        bool offscreen = false;  // no display needed: SDL's offscreen driver with EGL
        bool vsync = true;
    };
    enum class OpenResult { Ok, NoDisplay, Failed };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and makes its context current. NoDisplay: there is no screen to open
    // it on (not even asked for off-screen).
    OpenResult Open(const Settings& settings, std::string& error);
    void Close();

    // Pumps pending events into Input and the focus state. False once the player closed the
    // window. Call once per frame, before Engine::Frame.
    bool PollEvents();
    // Blocks up to `seconds` for the next event (used while minimised, to spare the CPU).
    void WaitForEvent(double seconds);

    bool focused() const { return focused_; }
    bool minimized() const { return minimized_; }
    bool paused() const { return !focused_ || minimized_; }

    // The drawing surface in pixels (larger than the window on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    void Swap();
    // The display paces the frames (swap interval set).
    bool vsync() const { return vsync_; }
    int swapInterval() const { return swapInterval_; }
    // Where vsync is off, sleeps what is left of 1/fps since the previous call; fps <= 0 runs free.
    void Pace(int fps);

    // Monotonic seconds.
    static double Seconds();
    const char* driver() const;

private:
    void SetHeld(int source, bool down);
    void PointerAt(float windowX, float windowY);
    void ReleaseAll();

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    bool videoInit_ = false;
    bool focused_ = true;  // a window manager may never say so; assume yes until told otherwise
    bool minimized_ = false;
    bool vsync_ = false;
    int swapInterval_ = 0;
    unsigned held_ = 0;    // bit per pointer source: mouse, touch, space bar
    int64_t finger_ = -1;  // the touch that is the pointer
    double nextFrame_ = 0;
};

}  // namespace platform
