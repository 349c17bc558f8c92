/*
 * Joins the SDL window, the GLES renderer, sound and device services behind the one interface the
 * program calls. Much of it passes straight on to a member; what is added here is the choice of
 * the scene's scale. OpenWindow decides whether the scale may adapt, InitRenderer may fix it, and
 * Pace hands the time of a drawn frame to RenderScale and its answer to the renderer. The timing
 * relies on Draw, Swap and Pace being called in that order.
 */
#include "app/WindowBackends.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#if TOLVANE_WINDOW
#include "platform/audio/sdl_mixer/DeferredAudio.h"
#include "platform/audio/sdl_mixer/SdlMixerAudio.h"
#if TOLVANE_WEB
#include "platform/device/web/WebDevice.h"
#else
#include "platform/device/sdl/SdlDevice.h"
#endif
#include "platform/device/sdl/SdlWindow.h"
#include "platform/render/RenderScale.h"
#include "platform/render/gles3/GlesRenderer.h"

using namespace platform;

namespace {

class SdlBackends : public WindowBackends {
public:
    OpenResult OpenWindow(bool offscreen, bool vsync, int width, int height, std::string& error) override {
        SdlWindow::Settings settings;
        settings.offscreen = offscreen;
        settings.vsync = vsync;
        // Both sizes must be above 0 to count: 800 x 0 leaves width and height alike at the
        // defaults of the settings.
        if (width > 0 && height > 0) {
            settings.width = width;
            settings.height = height;
        }
        // A window on screen sizes its scene by the time its frames take (RenderScale); an
        // off-screen one, for screenshots, draws it whole, the same in every run.
        adaptScale_ = !offscreen;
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
            renderer_.multisample(0);
            renderer_.postAntialias(false);
        }
        // Screenshots show the scene at the window's full size.
        if (!adaptScale_) renderer_.sceneScale(1);
        // TOLVANE_RENDER_SCALE=S: the scene always at S of the window (1: its full size).
        if (const char* scale = std::getenv("TOLVANE_RENDER_SCALE"); scale && *scale) {
            // Text that is no number gives 0, and like 0 or a negative value it leaves the choice
            // made above alone. A usable value also wins over the full size of an off-screen
            // window, and clearing adaptScale_ keeps Pace from replacing it.
            const float s = std::strtof(scale, nullptr);
            if (s > 0) {
                renderer_.sceneScale(s);
                adaptScale_ = false;
            }
        }
        return true;
    }
    void ShutdownRenderer() override { renderer_.Shutdown(); }
    void BeginAudio() override { audio_.BeginOpen(); }
    // True means only that opening has not failed, not that sound is ready.
    bool PollAudio(std::string& error) override { return audio_.Poll(error) != DeferredAudio::State::Failed; }
    void CloseAudio() override { audio_.Close(); }

    bool PollEvents() override { return window_.PollEvents(); }
    bool paused() const override { return window_.paused(); }
    bool minimized() const override { return window_.minimized(); }
    void WaitForEvent(double seconds) override { window_.WaitForEvent(seconds); }
    void Draw() override {
        int w = 0, h = 0;
        window_.drawableSize(w, h);
        renderer_.Draw(w, h);
        drew_ = true;
    }
    void Swap() override { window_.Swap(); }
    // A frame is made from the end of the last one's pacing to here, after its swap.
    void Pace(int targetFrameRate) override {
        // Needs a picture drawn since the last Pace and a start time from an earlier one, so the
        // first frame, with its start at -1, is left out. A start at 10.000 s and a time now of
        // 10.012 s give RenderScale 12 ms.
        if (adaptScale_ && drew_ && frameStart_ >= 0) {
            int w = 0, h = 0;
            window_.drawableSize(w, h);
            renderer_.sceneScale(scale_.Frame(w, h, (Seconds() - frameStart_) * 1000.0));
        }
        drew_ = false;
        window_.Pace(targetFrameRate);
        // Read after the pacing wait, so that waiting does not count as work of the next frame.
        frameStart_ = Seconds();
    }
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) override {
        return renderer_.ReadPixels(width, height, rgb, error);
    }
    AudioBackend& audio() override { return audio_; }
    DeviceBackend& device() override { return device_; }

private:
    static double Seconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    SdlWindow window_;
    GlesRenderer renderer_;
    SdlMixerAudio mixer_;
    // Declared after mixer_ because it is built from it, and so destroyed before it.
    DeferredAudio audio_{mixer_};
#if TOLVANE_WEB
    WebDevice device_;
#else
    SdlDevice device_;
#endif
    RenderScale scale_;
    bool adaptScale_ = false, drew_ = false;
    double frameStart_ = -1;
};

}  // namespace

// C linkage keeps the name plain for a lookup in the loaded module, and default visibility exports
// it. The caller owns the object returned.
extern "C" __attribute__((visibility("default"))) WindowBackends* TolvaneCreateWindowBackends() {
    return new SdlBackends;
}
#endif
