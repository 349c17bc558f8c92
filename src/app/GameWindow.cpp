/*
 * Runs a window or an off-screen surface through a backend object that the first Open obtains and
 * later calls reuse. Open starts the sound, the window and the renderer, undoing what it started
 * when a step fails; Provide then hands them to the engine settings, and PollEvents, Draw and
 * Present serve the frames. The flag open_ marks a complete start, window_ a real window, and
 * sound_ drops to false once audio fails. PollEvents relies on an earlier successful Open. Without
 * TOLVANE_WINDOW, Open fails with 2 and the other instance methods do nothing.
 */
#include "app/GameWindow.h"

#include <chrono>
#include <cstdio>

#if TOLVANE_WINDOW
#include <dlfcn.h>

#include <filesystem>

#include "app/WindowBackends.h"
#include "platform/device/ScreenCapture.h"

using namespace platform;

// Linked in by the tests and benchmarks; the program loads it from its module instead.
extern "C" WindowBackends* TolvaneCreateWindowBackends() __attribute__((weak));

namespace {

WindowBackends* LoadBackends(std::string& error) {
    // A weak symbol that nothing defines has a null address, so this test picks the linked-in
    // factory when there is one and goes on to the module otherwise.
    if (TolvaneCreateWindowBackends) return TolvaneCreateWindowBackends();
    std::error_code ec;
    // The module is looked for beside the executable, whatever the working directory; only when
    // the link cannot be read does the path become ./tolvane-window.so.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string module = (ec ? std::filesystem::path(".") : self.parent_path()) / "tolvane-window.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept open until the process ends
    auto* create =
        handle ? reinterpret_cast<WindowBackends* (*)()>(dlsym(handle, "TolvaneCreateWindowBackends")) : nullptr;
    // A module that did not load and one without the symbol both end here. dlerror clears its
    // message when read, so it is called once and kept.
    if (!create) {
        const char* why = dlerror();
        error = "cannot load the window backends: " + std::string(why ? why : module);
        return nullptr;
    }
    return create();
}

}  // namespace

struct GameWindow::Backends {
    std::unique_ptr<WindowBackends> b;
};

GameWindow::GameWindow() : b_(std::make_unique<Backends>()) {}
GameWindow::~GameWindow() { Close(); }

int GameWindow::Open(Kind kind, int width, int height, std::string& error) {
    // A failed load leaves the pointer null, so a later Open tries again.
    if (!b_->b) b_->b.reset(LoadBackends(error));
    if (!b_->b) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        return 2;
    }
    WindowBackends& w = *b_->b;
    // Headless runs stay silent on purpose. The sound device opens beside the window, the GL
    // set-up and the first scene; a window without one plays on silently.
    window_ = kind == Kind::Window;
    if (window_) w.BeginAudio();
    const WindowBackends::OpenResult opened =
        w.OpenWindow(kind == Kind::Offscreen, kind == Kind::Window, width, height, error);
    if (opened != WindowBackends::OpenResult::Ok) {
        // Also reached for an off-screen surface, where BeginAudio was not called, so CloseAudio
        // has to accept that.
        w.CloseAudio();
        window_ = false;
        if (opened == WindowBackends::OpenResult::NoDisplay)
            std::fprintf(stderr, "tolvane: no display available (%s); use --headless\n", error.c_str());
        else
            std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        return 2;
    }
    if (!w.InitRenderer(error)) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        // Close would return at once because open_ is still false, so sound and window are shut
        // here by hand.
        w.CloseAudio();
        w.CloseWindow();
        window_ = false;
        return 2;
    }
    open_ = true;
    sound_ = window_;
    return 0;
}

void GameWindow::Provide(Engine::Settings& settings) {
    if (!open_) return;
    // The lambda keeps this, and device and audio are plain pointers into the backend, so the
    // GameWindow must outlive whatever uses these settings.
    settings.capture = [this](ScreenCapture::Image& out, std::string& err) {
        return b_->b->ReadPixels(out.width, out.height, out.rgb, err);
    };
    if (window_) settings.device = &b_->b->device();
    if (sound_) settings.audio = &b_->b->audio();
}

void GameWindow::Close() {
    if (!open_) return;
    // The sound last: a machine without a sound device may still be taking its driver down
    // beside the game (up to a tenth of a second after the start), which this waits for.
    b_->b->ShutdownRenderer();
    // Shutdown runs in the reverse of the order in Open. The backend object itself stays, ready
    // for another Open.
    b_->b->CloseWindow();
    b_->b->CloseAudio();
    open_ = window_ = sound_ = false;
}

bool GameWindow::PollEvents() {
    if (sound_) {
        std::string audioError;
        if (!b_->b->PollAudio(audioError)) {
            std::fprintf(stderr, "tolvane: no sound (%s); playing on silently\n", audioError.c_str());
            // Ends the polling, so the failure is reported once and does not affect the return
            // value.
            sound_ = false;
        }
    }
    return b_->b->PollEvents();
}
bool GameWindow::paused() const { return open_ && b_->b->paused(); }
bool GameWindow::minimized() const { return open_ && b_->b->minimized(); }
void GameWindow::WaitForEvent(double seconds) {
    if (open_) b_->b->WaitForEvent(seconds);
}

void GameWindow::Draw() {
    if (!open_ || b_->b->minimized()) return;
    b_->b->Draw();
}

void GameWindow::Present(int targetFrameRate) {
    if (!open_) return;
    if (!b_->b->minimized()) b_->b->Swap();
    // Pacing also runs while minimized, when there is no swap.
    b_->b->Pace(targetFrameRate);
}

#else  // built with TOLVANE_WINDOW=OFF: headless only

struct GameWindow::Backends {};

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() = default;

int GameWindow::Open(Kind, int, int, std::string& error) {
    error = "built without the window backends";
    std::fprintf(stderr, "tolvane: no display available (%s); use --headless\n", error.c_str());
    return 2;
}
void GameWindow::Provide(platform::Engine::Settings&) {}
void GameWindow::Close() {}
bool GameWindow::PollEvents() { return false; }
bool GameWindow::paused() const { return false; }
bool GameWindow::minimized() const { return false; }
void GameWindow::WaitForEvent(double) {}
void GameWindow::Draw() {}
void GameWindow::Present(int) {}

#endif

double GameWindow::Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
