/*
 * Works through the requests in time order with one cursor, next_, which AfterFrame moves on and
 * ReportMissed starts from.
 */
#include "app/ScreenshotSchedule.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/device/ScreenCapture.h"

ScreenshotSchedule::ScreenshotSchedule(std::vector<Options::Shot> shots) : shots_(std::move(shots)) {
    // Stable, so requests for the same time keep their command-line order.
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const Options::Shot& a, const Options::Shot& b) { return a.time < b.time; });
}

bool ScreenshotSchedule::AfterFrame(double gameTime) {
    bool ok = true;
    // The margin absorbs rounding in the summed frame times. Requests due together all get this
    // frame, and one that fails is not tried again.
    while (next_ < shots_.size() && shots_[next_].time <= gameTime + 1e-9) {
        const Options::Shot& shot = shots_[next_++];
        std::string error;
        if (!platform::ScreenCapture::WritePng(shot.path, error)) {
            std::fprintf(stderr, "tolvane: screenshot %s: %s\n", shot.path.c_str(), error.c_str());
            ok = false;
        }
    }
    return ok;
}

void ScreenshotSchedule::ReportMissed(double gameTime) const {
    for (size_t i = next_; i < shots_.size(); ++i)
        std::fprintf(stderr, "tolvane: screenshot %s not taken: the run ended at %.2f s, before %.2f s\n",
                     shots_[i].path.c_str(), gameTime, shots_[i].time);
}
