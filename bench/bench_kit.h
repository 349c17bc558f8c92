// What the benchmarks share: times in milliseconds, percentiles of them, and a window with the
// renderer in it for the ones that draw.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#if TOLVANE_WINDOW
#include "platform/device/sdl/SdlWindow.h"
#include "platform/render/gles3/GlesRenderer.h"
#endif

namespace benchkit {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value a share p of the samples lies at or below (p = 0.5: the median).
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(std::llround(p * static_cast<double>(v.size() - 1))))];
}

#if TOLVANE_WINDOW
// Opens the window and starts the renderer in it; false, with the benchmark skipped and why,
// when either cannot be had.
inline bool OpenDrawing(benchmark::State& state, platform::SdlWindow& window, platform::GlesRenderer& renderer,
                        const platform::SdlWindow::Settings& settings) {
    std::string error;
    if (window.Open(settings, error) != platform::SdlWindow::OpenResult::Ok) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    if (!renderer.Init(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}
#endif

}  // namespace benchkit
