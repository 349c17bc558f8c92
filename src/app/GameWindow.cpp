#include "app/GameWindow.h"

#include <chrono>
#include <cstdio>

#if TOLVANE_WINDOW
#include "platform/audio/sdl_mixer/DeferredAudio.h"
#include "platform/audio/sdl_mixer/SdlMixerAudio.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/sdl/SdlDevice.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/render/gles3/GlesRenderer.h"

using namespace platform;

struct GameWindow::Backends {
    SdlWindow window;
    GlesRenderer renderer;
    SdlMixerAudio mixer;
    DeferredAudio audio{mixer};
    SdlDevice device;
};

GameWindow::GameWindow() : b_(std::make_unique<Backends>()) {}
GameWindow::~GameWindow() { Close(); }

int GameWindow::Open(Kind kind, std::string& error) {
    SdlWindow::Settings settings;
    settings.offscreen = kind == Kind::Offscreen;
    settings.vsync = kind == Kind::Window;
    switch (b_->window.Open(settings, error)) {
        case SdlWindow::OpenResult::NoDisplay:
            std::fprintf(stderr, "tolvane: no display available (%s); use --headless\n", error.c_str());
            return 2;
        case SdlWindow::OpenResult::Failed: std::fprintf(stderr, "tolvane: %s\n", error.c_str()); return 2;
        case SdlWindow::OpenResult::Ok: break;
    }
    // Headless runs stay silent on purpose. The sound device opens beside the GL set-up and the
    // first scene; a window without one plays on silently.
    window_ = kind == Kind::Window;
    if (window_) b_->audio.BeginOpen();
    if (!b_->renderer.Init(error)) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        b_->audio.Close();
        b_->window.Close();
        window_ = false;
        return 2;
    }
    open_ = true;
    sound_ = window_;
    return 0;
}

void GameWindow::Provide(Engine::Settings& settings) {
    if (!open_) return;
    settings.capture = [this](ScreenCapture::Image& out, std::string& err) {
        return b_->renderer.ReadPixels(out.width, out.height, out.rgb, err);
    };
    if (window_) settings.device = &b_->device;
    if (sound_) settings.audio = &b_->audio;
}

void GameWindow::Close() {
    if (!open_) return;
    b_->audio.Close();
    b_->renderer.Shutdown();
    b_->window.Close();
    open_ = window_ = sound_ = false;
}

bool GameWindow::PollEvents() {
    if (sound_) {
        std::string audioError;
        if (b_->audio.Poll(audioError) == DeferredAudio::State::Failed) {
            std::fprintf(stderr, "tolvane: no sound (%s); playing on silently\n", audioError.c_str());
            sound_ = false;
        }
    }
    return b_->window.PollEvents();
}
bool GameWindow::paused() const { return b_->window.paused(); }
bool GameWindow::minimized() const { return b_->window.minimized(); }
void GameWindow::WaitForEvent(double seconds) { b_->window.WaitForEvent(seconds); }
double GameWindow::Seconds() { return SdlWindow::Seconds(); }

void GameWindow::Draw() {
    if (!open_ || b_->window.minimized()) return;
    int w = 0, h = 0;
    b_->window.drawableSize(w, h);
    b_->renderer.Draw(w, h);
}

void GameWindow::Present(int targetFrameRate) {
    if (!open_) return;
    if (!b_->window.minimized()) b_->window.Swap();
    b_->window.Pace(targetFrameRate);
}

#else  // built with TOLVANE_WINDOW=OFF: headless only

struct GameWindow::Backends {};

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() = default;

int GameWindow::Open(Kind, std::string& error) {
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
double GameWindow::Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

#endif
