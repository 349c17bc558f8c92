#pragma once
#include <memory>
#include <string>

#include "platform/engine/Engine.h"

// The machine side of a run with pictures: the window (or an off-screen surface for
// headless screenshots), its renderer, sound and device services, which it hands to the
// engine made after it is open (and so destroyed before it closes).
class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    enum class Kind { Window, Offscreen };
    // Returns 0, or the exit status after saying why on stderr (2: no display or no GL ES 3.0).
    // `width` x `height` in screen points; 0 keeps the portrait default (540 x 960).
    int Open(Kind kind, int width, int height, std::string& error);
    int Open(Kind kind, std::string& error) { return Open(kind, 0, 0, error); }
    void Close();
    bool isOpen() const { return open_; }
    // Puts this window's renderer, sound and device into the engine's settings (nothing when closed).
    void Provide(platform::Engine::Settings& settings);

    // Window events into Input; false once the player closed the window.
    bool PollEvents();
    bool paused() const;
    bool minimized() const;
    void WaitForEvent(double seconds);
    // The engine's draw step.
    void Draw();
    // Shows the frame and, where vsync is off, waits for the target frame rate.
    void Present(int targetFrameRate);
    static double Seconds();

private:
    struct Backends;  // empty in a build without the window backends
    std::unique_ptr<Backends> b_;
    bool open_ = false;
    bool window_ = false;  // a real window: it has a device and may have sound
    bool sound_ = false;
};
