// Frame times of a level being played in a 540 x 960 window, its draw calls, and how long the
// game takes from start to its first interactive frame. Needs an X server:
//
//   cmake --build build --target window_bench tolvane
//   xvfb-run -a -s "-screen 0 1200x2048x24" build/bench/window_bench
//
// (a screen taller than 1920 + 64, or the 1080 x 1920 window is shrunk to fit it)
//
// BM_LevelFrame: one iteration is one frame of the Ingame scene (the game's, or the assets
// under TOLVANE_ASSETS), vsync off: update, draw, swap. Arguments: smoothing (-1 as the game
// picks for this GPU, the scene's size too, by the frames' times as a window picks it, with
// `scene_scale` its mean; 0 none, 1 the post pass, 4 four samples), window width and height, and
// who plays: 0 the pointer held for 0.4 s every 3 s (the first road falls short, and from about
// frame 250 on the frames are the revive offer and the end screen over the level), 1 the
// built-in player landing in centre squares level after level, through the end screens and
// the loading screen between them, as a player spends most frames, 2 one hold that falls short
// and nothing after it: only the frames of the end screen that follows count, from a second
// after it came up (its buttons grown in). Reports median and 99th percentile frame time,
// the draw calls per frame (`ui_draw_calls` the UI's share), the screens of pixels the UI
// draws in a timed frame (`ui_fill`; a folded backdrop is not drawn) and of those the blocks of
// plain colour drawn without a texture (`ui_plain_fill`), and the heap allocations per
// frame after the first 120 frames: `new_per_frame` counts operator new, which only C++ code
// calls (ours; the GL driver and X11 are C and allocate with malloc), `malloc_per_frame` every
// malloc of the process including the driver's, for comparison. `cpu_median_ms` is the CPU
// time the whole process (the rasteriser's threads with it) spends on a frame, which other
// work on a shared machine moves less than the wall time. Frame times on two cores:
// `taskset -c 0,1 xvfb-run ...`. The frames are the same in every run (a scene scaled by
// timing aside): TOLVANE_BENCH_FRAMES=PREFIX writes frames 100 (the level) and 300 (a screen
// over it) of each case as PREFIX-aa-w-h-frame.png, for pictures of two builds side by side.
//
// BM_Floor: what every frame pays whatever it shows, a clear and the swap, at that size.
// BM_FirstInteractiveFrame: starts the real program, `tolvane --frames 1`, which opens the
// window, loads and checks all content, builds the first scene, draws it, shows it and quits;
// the wall time from spawning to its exit bounds the time to the first interactive frame.
// TOLVANE_BENCH_OTHER=/path/to/tolvane:/path/to/assets runs another build beside it.
// BM_AppFirstFrame: the same start-up in this process (RunApp), exit work included.
#include <benchmark/benchmark.h>

#if TOLVANE_WINDOW
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplayer.h"
#include "app/Options.h"
#include "platform/content/Content.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/PngFile.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gles3/GlesRenderer.h"
#include "platform/render/gles3/GlesUiPass.h"
#include "platform/store/SettingsStore.h"
#include "run_bench.h"
#if __has_include("platform/render/RenderScale.h")
#define TOLVANE_BENCH_RENDER_SCALE 1
#include "platform/render/RenderScale.h"
#endif
#include "screens/EndGameViewController.h"
#include "screens/IngameViewController.h"
#include "screens/ViewManager.h"

extern "C" void* __libc_malloc(size_t);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> newCalls{0}, mallocCalls{0};

void* Counted(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every malloc of the process, the driver's included; operator new comes through here too.
extern "C" void* malloc(size_t n) {
    if (counting.load(std::memory_order_relaxed)) mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace platform;
namespace fs = std::filesystem;

namespace {

// CPU time of the whole process, every thread of it, in milliseconds.
double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

using benchkit::Clock;
using benchkit::Ms;
using benchkit::Percentile;

// The game's engine on `store`, reading the assets under TOLVANE_ASSETS when it is set.
Engine::Settings EngineSettings(SettingsStore& store) {
    Engine::Settings settings;
    if (const char* assets = std::getenv("TOLVANE_ASSETS"); assets && *assets) settings.assets = assets;
    settings.store = &store;
    return settings;
}

// -1 as the game picks for this GPU, 0 no smoothing, 1 the post pass, more: that many samples.
void SetSmoothing(GlesRenderer& renderer, int aa) {
    if (aa < 0) return;
    renderer.multisample(aa > 1 ? aa : 0);
    renderer.postAntialias(aa == 1);
}
double PostPass(const GlesRenderer& renderer) { return renderer.postAntialias() ? 1 : 0; }

// The frame just drawn as PREFIX-aa-w-h-frame.png (its time counts; compare no times with it).
void WriteFrame(GlesRenderer& renderer, const char* prefix, const benchmark::State& state, long long frame) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    const std::string path = std::string(prefix) + "-" + std::to_string(state.range(0)) + "-" +
                             std::to_string(state.range(1)) + "-" + std::to_string(state.range(2)) + "-" +
                             std::to_string(frame) + ".png";
    if (!renderer.ReadPixels(w, h, rgb, error) || !PngFile::Write(path, w, h, rgb, error))
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
}

void BM_LevelFrame(benchmark::State& state) {
    SdlWindow window;
    SdlWindow::Settings settings;
    settings.vsync = false;
    settings.width = static_cast<int>(state.range(1));
    settings.height = static_cast<int>(state.range(2));
    GlesRenderer renderer;
    if (!benchkit::OpenDrawing(state, window, renderer, settings)) return;
    std::string error;
    SetSmoothing(renderer, static_cast<int>(state.range(0)));
    SettingsStore store("");
    Engine engine(EngineSettings(store));
    Content::LoadTemplates();
    Content::InstallSceneBuilder();
    if (!SceneManager::LoadNow("Ingame", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int width = 0, height = 0;
    window.drawableSize(width, height);
    const bool autoplay = state.range(3) == 1;
    const bool endScreen = state.range(3) == 2;
    auto endScreenUp = [] {
        const ViewManager* views = ViewManager::Instance.get();
        const IngameViewController* ingame = views ? views->IngameViewController() : nullptr;
        const EndGameViewController* end = ingame ? ingame->endGameViewControl.get() : nullptr;
        return end && end->gameObject().activeInHierarchy();
    };
    long long endFrames = 0;
    Autoplayer player(Autoplayer::Mode::Center, 7);
    Engine::hooks().pollInput = [&] {
        if (autoplay) player.Feed();
        Input::BeginFrame();
    };
    Engine::hooks().draw = [&] { renderer.Draw(width, height); };

    std::vector<double> frameMs, cpuMs;
    frameMs.reserve(1 << 16);
    cpuMs.reserve(1 << 16);
    const char* framesPrefix = std::getenv("TOLVANE_BENCH_FRAMES");
    long long calls = 0, maxCalls = 0, frames = 0, uiCalls = 0;
    double uiFill = 0, uiPlainFill = 0;  // screens of pixels the UI draws, and of those without a texture
    constexpr long long kWarmFrames = 120;
#ifdef TOLVANE_BENCH_RENDER_SCALE
    // As the game picks, the scene's size too is chosen by the time frames take, as a window does.
    RenderScale scale;
    const bool pickScale = state.range(0) < 0;
    double scaleSum = 0;
#endif
    for (auto _ : state) {
        if (frames == kWarmFrames) {
            newCalls = mallocCalls = 0;
            counting = true;
        }
        const int beat = static_cast<int>(frames % 180);
        const bool beats = !autoplay && (!endScreen || frames < 180);
        if (beats && beat == 30) Input::Press();
        if (beats && beat == 54) Input::Release();
        const auto t0 = Clock::now();
        const double cpu0 = ProcessCpuMs();
        window.PollEvents();
        if (!Engine::Frame(1.0 / 60, false, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (framesPrefix && (frames == 100 || frames == 300)) {
            counting = false;
            WriteFrame(renderer, framesPrefix, state, frames);
            counting = frames >= kWarmFrames;
        }
        window.Swap();
        const double ms = Ms(Clock::now() - t0);
#ifdef TOLVANE_BENCH_RENDER_SCALE
        if (pickScale) renderer.sceneScale(scale.Frame(width, height, ms));
        scaleSum += renderer.sceneScale() > 0 ? renderer.sceneScale() : RenderScale::Cap(width, height);
#endif
        endFrames = endScreen && endScreenUp() ? endFrames + 1 : 0;
        if (!endScreen || endFrames > 60) {
            frameMs.push_back(ms);
            cpuMs.push_back(ProcessCpuMs() - cpu0);
            const double screen = static_cast<double>(width) * static_cast<double>(height);
            uiFill += renderer.ui().drawnPixels() / screen;
            uiPlainFill += renderer.ui().plainQuads() ? renderer.ui().plainPixels() / screen : 0;
        }
        calls += RenderWorld::drawCalls();
        uiCalls += renderer.uiDrawCalls();
        maxCalls = std::max<long long>(maxCalls, RenderWorld::drawCalls());
        ++frames;
    }
    counting = false;
    const double counted = static_cast<double>(std::max(1LL, frames - kWarmFrames));
    state.counters["new_per_frame"] = static_cast<double>(newCalls.load()) / counted;
    state.counters["malloc_per_frame"] = static_cast<double>(mallocCalls.load()) / counted;
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["cpu_median_ms"] = Percentile(cpuMs, 0.5);
    state.counters["draw_calls"] = frames ? static_cast<double>(calls) / static_cast<double>(frames) : 0;
    state.counters["draw_calls_max"] = static_cast<double>(maxCalls);
    state.counters["ui_draw_calls"] = frames ? static_cast<double>(uiCalls) / static_cast<double>(frames) : 0;
    const double timed = static_cast<double>(std::max<size_t>(frameMs.size(), 1));
    state.counters["ui_fill"] = uiFill / timed;
    state.counters["ui_plain_fill"] = uiPlainFill / timed;
    state.counters["samples"] = renderer.multisample();
    state.counters["post_aa"] = PostPass(renderer);
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["levels"] = player.LevelsEnded();
    state.counters["timed_frames"] = static_cast<double>(frameMs.size());
#ifdef TOLVANE_BENCH_RENDER_SCALE
    state.counters["scene_scale"] = frames ? scaleSum / static_cast<double>(frames) : 0;
#endif

    renderer.Shutdown();
    window.Close();
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"aa", "w", "h", "play"})
    ->ArgsProduct({{-1, 0, 1, 4}, {540}, {960}, {0}})
    ->ArgsProduct({{-1, 0, 1}, {1080}, {1920}, {0}})
    ->ArgsProduct({{-1, 0, 1}, {540}, {960}, {1}})
    ->ArgsProduct({{-1, 0, 1}, {1080}, {1920}, {1}})
    ->Args({-1, 540, 960, 2})
    ->Args({1, 1080, 1920, 2})
    ->Args({0, 1080, 1920, 2})
    ->Args({-1, 1080, 1920, 2})
    ->Iterations(1800)
    ->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State& state) {
    SdlWindow window;
    SdlWindow::Settings settings;
    settings.vsync = false;
    settings.width = static_cast<int>(state.range(0));
    settings.height = static_cast<int>(state.range(1));
    GlesRenderer renderer;
    if (!benchkit::OpenDrawing(state, window, renderer, settings)) return;
    SettingsStore store("");
    Engine engine(EngineSettings(store));  // no scene: no camera, no canvas
    int width = 0, height = 0;
    window.drawableSize(width, height);
    std::vector<double> frameMs, cpuMs;
    frameMs.reserve(1 << 12);
    cpuMs.reserve(1 << 12);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double cpu0 = ProcessCpuMs();
        window.PollEvents();
        renderer.Draw(width, height);
        window.Swap();
        frameMs.push_back(Ms(Clock::now() - t0));
        cpuMs.push_back(ProcessCpuMs() - cpu0);
    }
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["cpu_median_ms"] = Percentile(cpuMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["draw_calls"] = RenderWorld::drawCalls();
    renderer.Shutdown();
    window.Close();
}
BENCHMARK(BM_Floor)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// Where the start-up time goes, in this process: the window and GL context, the shaders, loading and checking content,
// the first scene, the first frame.
void BM_StartupPhases(benchmark::State& state) {
    const bool multisample = state.range(0) != 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        SdlWindow window;
        SdlWindow::Settings settings;
        std::string error;
        if (window.Open(settings, error) != SdlWindow::OpenResult::Ok) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        const auto t1 = Clock::now();
        GlesRenderer renderer;
        if (!renderer.Init(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        renderer.multisample(multisample ? 4 : 0);
        const auto t2 = Clock::now();
        SettingsStore store("");
        Engine engine(EngineSettings(store));
        Content::LoadTemplates();
        Content::ValidateScenes("Ingame");
        Content::InstallSceneBuilder();
        if (!SceneManager::LoadNow("Ingame", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto t3 = Clock::now();
        int width = 0, height = 0;
        window.drawableSize(width, height);
        Engine::hooks().draw = [&] { renderer.Draw(width, height); };
        window.PollEvents();
        Engine::Frame(1.0 / 60, false, error);
        window.Swap();
        const auto t4 = Clock::now();
        state.counters["window_ms"] = Ms(t1 - t0);
        state.counters["shaders_ms"] = Ms(t2 - t1);
        state.counters["content_ms"] = Ms(t3 - t2);
        state.counters["first_frame_ms"] = Ms(t4 - t3);
        state.counters["total_ms"] = Ms(t4 - t0);
        renderer.Shutdown();
        window.Close();
    }
}
// Arg: 4x multisampling on (1) or off (0), whatever this GPU would pick.
BENCHMARK(BM_StartupPhases)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// From spawning `tolvane --frames 1` (window, content, first scene, first frame shown) to its
// exit, in a fresh data folder each run; beside TOLVANE_BENCH_OTHER when set, alternately.
void BM_FirstInteractiveFrame(benchmark::State& state) {
    const std::vector<runbench::Program> programs = runbench::Programs();
    std::map<std::string, std::vector<double>> ms;
    for (auto _ : state) {
        double mine = 0;
        for (const runbench::Program& p : programs) {
            const runbench::Result r = runbench::Run(p, {"--frames", "1"});
            if (!r.ok) {
                state.SkipWithError(("the game did not start and end cleanly: " + p.binary).c_str());
                return;
            }
            ms[p.label].push_back(r.wallMs);
            if (p.label == "this") mine = r.wallMs;
        }
        state.SetIterationTime(mine / 1000.0);
    }
    for (const runbench::Program& p : programs) {
        state.counters[p.label + "_median_ms"] = runbench::Median(ms[p.label]);
        state.counters[p.label + "_max_ms"] = Percentile(ms[p.label], 1.0);
    }
}
BENCHMARK(BM_FirstInteractiveFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's own start-up in this process, as main() runs it: from the start of RunApp (the
// settings file, the window, the sound device set going, GL, content, the first scene) until the
// first frame is shown, with the store and the engine torn down after it (the exit of the run).
void BM_AppFirstFrame(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        char dir[] = "/tmp/tolvane-bench-XXXXXX";
        if (!mkdtemp(dir)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        Options o;
        o.frames = 1;
        o.dataDir = dir;
        const auto t0 = Clock::now();
        const int status = RunApp(o);
        ms.push_back(Ms(Clock::now() - t0));
        fs::remove_all(dir);
        if (status != 0) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_AppFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

#else
namespace {
void BM_WindowUnavailable(benchmark::State& state) {
    for (auto _ : state) {}
    state.SkipWithError("built without the window backends (TOLVANE_WINDOW=OFF)");
}
BENCHMARK(BM_WindowUnavailable);
}  // namespace
#endif

BENCHMARK_MAIN();
