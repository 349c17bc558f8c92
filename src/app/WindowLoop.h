#pragma once
#include "app/GameWindow.h"
#include "app/Options.h"
#include "app/ScreenshotSchedule.h"

namespace platform {
class SettingsStore;
}

// Runs frames at the pace of the display until the window is closed (or --frames/--seconds
// of game time have passed). Game time and sound stand still while the window is minimised or
// unfocused; the settings are saved when that happens. Returns the exit status.
int RunWindowLoop(const Options& options, GameWindow& window, ScreenshotSchedule& shots,
                  platform::SettingsStore& store);
