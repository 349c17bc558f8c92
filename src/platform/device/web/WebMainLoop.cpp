// The browser runs the frames: MainLoop::Run hands the frame to the page's animation callback
// and never returns; the program's stack stays as it is between frames (device.js keeps it).
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/audio/AudioBackend.h"
#include "platform/device/MainLoop.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Screen.h"

// device.js
extern "C" {
void tolvane_watch_page();
void tolvane_keep_stack(uintptr_t deep);
double tolvane_safe_area_inset(int side);
void tolvane_frame_done(double ms, int first);
void tolvane_game_exit(int status);
}

namespace platform {

namespace {

MainLoop::Frame running;
bool hidden = false;
bool firstFrame = true;
float insets[4] = {-1, -1, -1, -1};

// The notch and rounded corners as the page's CSS knows them (env(safe-area-inset-*)), in pixels.
void FollowSafeArea() {
    float now[4];
    for (int side = 0; side < 4; ++side) now[side] = static_cast<float>(tolvane_safe_area_inset(side));
    if (now[0] == insets[0] && now[1] == insets[1] && now[2] == insets[2] && now[3] == insets[3]) return;
    for (int side = 0; side < 4; ++side) insets[side] = now[side];
    Screen::SetSafeAreaInsets(now[0], now[1], now[2], now[3]);
}

void Step() {
    FollowSafeArea();
    const double begun = emscripten_get_now();
    const std::optional<int> status = running();
    // What the frame took on the CPU, for the benchmark page; the first one, for the start time.
    tolvane_frame_done(emscripten_get_now() - begun, firstFrame ? 1 : 0);
    firstFrame = false;
    if (status) {
        emscripten_cancel_main_loop();
        SettingsStore::Main().Save();  // synced to the browser's storage as it is saved
        std::fflush(stdout);
        tolvane_game_exit(*status);
    }
}

}  // namespace

// The page calls this when it is hidden or shown again. While hidden the browser calls no
// frames, so the game is paused by that; the sound is paused here, and what the player did is
// saved and synced, since a hidden page may be ended without another word.
extern "C" EMSCRIPTEN_KEEPALIVE void TolvanePageHidden(int isHidden) {
    if ((isHidden != 0) == hidden) return;
    hidden = isHidden != 0;
    AudioBackend::Current().PauseAll(hidden);
    if (hidden) {
        SettingsStore::Main().Save();  // synced to the browser's storage as it is saved
    }
}

int MainLoop::Run(Frame frame) {
    running = std::move(frame);
    tolvane_watch_page();
    tolvane_keep_stack(emscripten_stack_get_current());
    emscripten_set_main_loop(Step, 0, 1);
    return 0;  // not reached: the browser goes on calling Step
}

}  // namespace platform
