#include "app/WindowLoop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

using namespace platform;

namespace {
// A long stall (a window drag, a debugger) must not move the game by seconds in one frame.
constexpr double kMaxFrameSeconds = 0.1;
}  // namespace

int RunWindowLoop(const Options& o, GameWindow& window, ScreenshotSchedule& shots, SettingsStore& store) {
    std::string error;
    bool wasPaused = false;
    double last = GameWindow::Seconds();
    for (long long frame = 0;; ++frame) {
        if (o.frames && frame >= *o.frames) break;
        if (Application::quitRequested()) break;
        if (o.seconds && Time::timeAsDouble() >= *o.seconds - 1e-9) break;
        if (!window.PollEvents()) break;  // closed: the caller saves and shuts down

        const bool paused = window.paused();
        if (paused != wasPaused) {
            wasPaused = paused;
            AudioBackend::Current().PauseAll(paused);
            // Phones may end a backgrounded game without warning.
            if (paused) store.Save();
        }
        if (window.minimized()) window.WaitForEvent(0.1);

        const double now = GameWindow::Seconds();
        const double dt = std::min(now - last, kMaxFrameSeconds);
        last = now;
        if (!Engine::Frame(dt, paused, error)) {
            std::fprintf(stderr, "tolvane: %s\n", error.c_str());
            return 2;
        }
        if (!shots.AfterFrame(Time::timeAsDouble())) return 1;
        window.Present(Time::targetFrameRate());
    }
    shots.ReportMissed(Time::timeAsDouble());
    return 0;
}
