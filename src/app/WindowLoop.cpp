/*
 * Drives a windowed run one step at a time: end conditions, window events, pause changes, an
 * engine frame, due screenshots, then the picture is shown. A step returns nothing to go on, or
 * the exit status: 0 for a normal end, 1 when a screenshot fails, 2 when the engine reports an
 * error.
 */
#include "app/WindowLoop.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/device/MainLoop.h"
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
    long long frame = 0;
    const auto finished = [&] {
        shots.ReportMissed(Time::timeAsDouble());
        return 0;
    };
    return MainLoop::Run([&]() -> std::optional<int> {
        if (o.frames && frame >= *o.frames) return finished();
        if (Application::quitRequested()) return finished();
        // The small tolerance absorbs rounding in summed frame times: a limit of 2 s is met at
        // 1.9999999999.
        if (o.seconds && Time::timeAsDouble() >= *o.seconds - 1e-9) return finished();
        if (!window.PollEvents()) return finished();  // closed: the caller saves and shuts down
        ++frame;

        const bool paused = window.paused();
        // Acts on the change alone, so a long pause saves the settings once, not every frame.
        if (paused != wasPaused) {
            wasPaused = paused;
            AudioBackend::Current().PauseAll(paused);
            // Phones may end a backgrounded game without warning.
            if (paused) store.Save();
        }
        if (window.minimized()) window.WaitForEvent(0.1);

        const double now = GameWindow::Seconds();
        const double dt = std::min(now - last, kMaxFrameSeconds);
        // Set to the real time even after a capped step: a 3 s stall moves the game 0.1 s and the
        // other 2.9 s are dropped, not caught up later.
        last = now;
        if (!Engine::Frame(dt, paused, error)) {
            std::fprintf(stderr, "tolvane: %s\n", error.c_str());
            return 2;
        }
        if (!shots.AfterFrame(Time::timeAsDouble())) return 1;
        window.Present(Time::targetFrameRate());
        return std::nullopt;
    });
}
