/*
 * Implements the WindowBackends interface on SDL and OpenGL ES, mostly by handing each call to the
 * window, renderer, audio or device object it owns. OpenWindow comes before InitRenderer, which
 * needs the window's GL context. The entry point at the end creates the object, and all of it is
 * built only with TOLVANE_WINDOW.
 */
#include "app/WindowBackends.h"

#include <cstdlib>
#include <cstring>

#if TOLVANE_WINDOW
#include "platform/audio/sdl_mixer/DeferredAudio.h"
#include "platform/audio/sdl_mixer/SdlMixerAudio.h"
#include "platform/device/sdl/SdlDevice.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/render/gles3/GlesRenderer.h"

using namespace platform;

namespace {

class SdlBackends : public WindowBackends {
public:
    OpenResult OpenWindow(bool offscreen, bool vsync, int width, int height, std::string& error) override {
        SdlWindow::Settings settings;
        settings.offscreen = offscreen;
        settings.vsync = vsync;
        // Both sizes must be given: with 800 x 0 the width is ignored too and the window's own
        // defaults stay.
        if (width > 0 && height > 0) {
            settings.width = width;
            settings.height = height;
        }
        switch (window_.Open(settings, error)) {
            case SdlWindow::OpenResult::NoDisplay: return OpenResult::NoDisplay;
            case SdlWindow::OpenResult::Failed: return OpenResult::Failed;
            case SdlWindow::OpenResult::Ok: break;
        }
        return OpenResult::Ok;
    }
    void CloseWindow() override { window_.Close(); }
    bool InitRenderer(std::string& error) override {
        if (!renderer_.Init(error)) return false;
        // TOLVANE_SMOOTH_EDGES=0: every pixel exactly one object's colour (pictures compared exactly).
        if (const char* smooth = std::getenv("TOLVANE_SMOOTH_EDGES"); smooth && std::strcmp(smooth, "0") == 0) {
            // Only the exact value "0" gets here; unset or anything else leaves the renderer as
            // Init set it up.
            renderer_.multisample(0);
            renderer_.postAntialias(false);
        }
        return true;
    }
    void ShutdownRenderer() override { renderer_.Shutdown(); }
    void BeginAudio() override { audio_.BeginOpen(); }
    // A device that is still opening counts as true; only a failed one gives false.
    bool PollAudio(std::string& error) override { return audio_.Poll(error) != DeferredAudio::State::Failed; }
    void CloseAudio() override { audio_.Close(); }

    bool PollEvents() override { return window_.PollEvents(); }
    bool paused() const override { return window_.paused(); }
    bool minimized() const override { return window_.minimized(); }
    void WaitForEvent(double seconds) override { window_.WaitForEvent(seconds); }
    void Draw() override {
        int w = 0, h = 0;
        // Asked for at each draw, so a resized window is drawn at its new size.
        window_.drawableSize(w, h);
        renderer_.Draw(w, h);
    }
    void Swap() override { window_.Swap(); }
    void Pace(int targetFrameRate) override { window_.Pace(targetFrameRate); }
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) override {
        return renderer_.ReadPixels(width, height, rgb, error);
    }
    AudioBackend& audio() override { return audio_; }
    DeviceBackend& device() override { return device_; }

private:
    SdlWindow window_;
    GlesRenderer renderer_;
    SdlMixerAudio mixer_;
    // Holds a reference to mixer_, so it must be declared after it: members are destroyed in
    // reverse order, and audio_ has to go first.
    DeferredAudio audio_{mixer_};
    SdlDevice device_;
};

}  // namespace

// C linkage keeps the name plain for dlsym, and default visibility keeps it exported even if the
// module is built with hidden symbols. The caller owns the object.
extern "C" __attribute__((visibility("default"))) WindowBackends* TolvaneCreateWindowBackends() {
    return new SdlBackends;
}
#endif
