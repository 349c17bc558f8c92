#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class AudioBackend;
class DeviceBackend;
}  // namespace platform

// The machine side of a run with pictures: the window (or an off-screen surface), its GL
// renderer, sound and device services. The program has them in a module of its own
// (tolvane-window.so beside it), loaded only when a window or a screenshot is asked for, so a
// headless run never loads the display, GL and sound libraries; tests and benchmarks link them in.
class WindowBackends {
public:
    enum class OpenResult { Ok, NoDisplay, Failed };
    virtual ~WindowBackends() = default;

    // `width` x `height` in screen points; 0 keeps the portrait default.
    virtual OpenResult OpenWindow(bool offscreen, bool vsync, int width, int height, std::string& error) = 0;
    virtual void CloseWindow() = 0;
    virtual bool InitRenderer(std::string& error) = 0;
    virtual void ShutdownRenderer() = 0;
    // The sound device opens on a thread of its own (see DeferredAudio); Poll once a frame.
    virtual void BeginAudio() = 0;
    // False once the device failed to open, with the reason on that call only.
    virtual bool PollAudio(std::string& error) = 0;
    virtual void CloseAudio() = 0;

    virtual bool PollEvents() = 0;
    virtual bool paused() const = 0;
    virtual bool minimized() const = 0;
    virtual void WaitForEvent(double seconds) = 0;
    virtual void Draw() = 0;
    virtual void Swap() = 0;
    virtual void Pace(int targetFrameRate) = 0;
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) = 0;
    virtual platform::AudioBackend& audio() = 0;
    virtual platform::DeviceBackend& device() = 0;
};

// The module's one entry point.
extern "C" WindowBackends* TolvaneCreateWindowBackends();
