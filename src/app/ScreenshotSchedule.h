#pragma once
#include <vector>

#include "app/Options.h"

// The --screenshot T:PATH requests of a run: each is written once the game time reaches T,
// right after that frame was drawn.
class ScreenshotSchedule {
public:
    explicit ScreenshotSchedule(std::vector<Options::Shot> shots);
    bool empty() const { return shots_.empty(); }
    // Call after Engine::Frame, before the frame is shown. False when a picture could not be
    // written (said on stderr).
    bool AfterFrame(double gameTime);
    // Says on stderr which pictures the run ended too early for.
    void ReportMissed(double gameTime) const;

private:
    std::vector<Options::Shot> shots_;  // by time
    size_t next_ = 0;
};
