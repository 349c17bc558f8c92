// What the UI costs: a home-like screen (bench/ui_screen.json: top bar with coins and level, the
// level bar, title, a panel with small text and two switches, the play button, the bottom row
// of round buttons) over a level being played.
//
//   cmake --build build --target ui_bench
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/bench/ui_bench
//
// BM_UiOverLevel/0, /1 and /2: one iteration is one frame of the Ingame scene in a 540 x 960
// window (update, draw, finish), without the screen, with it, and with only its top bar and level
// bar (what a level shows); the difference of the medians is the UI's share of a frame, CPU and
// rendering together. Reports the UI's draws and quads.
// BM_UiPassAlone/0, /1, /2: the same three as the only thing drawn, with glFinish inside the
// time, so the rasteriser's share shows without the level's; reports the pixels the UI covers.
// BM_UiCpu: the UI's CPU work of one frame without a renderer: layout, hit testing, building
// the batches; /1 changes a counter text every frame.
// BM_UiScreenshots: with TOLVANE_UI_SHOTS=DIR, writes the screen over the level at 540 x 960
// and 1080 x 1920 as PNG files into DIR.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullUiRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

#include "bench_kit.h"

#if TOLVANE_WINDOW
#include "platform/device/PngFile.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/sdl/SdlWindow.h"
#include "platform/render/gles3/GlesRenderer.h"
#endif

using namespace platform;
namespace fs = std::filesystem;

namespace {

using benchkit::Clock;
using benchkit::Ms;
using benchkit::Percentile;

std::string ScreenJson() {
    std::ifstream in(fs::path(__FILE__).parent_path() / "ui_screen.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads `scene` (or nothing) with the screen added to it; false with `error` on bad content.
bool Load(const std::string& scene, bool withUi, std::string& error) {
    const std::string ui = ScreenJson();
    SceneManager::SetBuilder(
        [scene, ui, withUi](const std::string&, Scene& into, int&, int, bool& finished, std::string& err) {
            try {
                if (!scene.empty()) Content::BuildScene(scene, into);
                if (withUi) Content::BuildFromText("bench/ui_screen.json", ui, into);
            } catch (const ContentError& e) {
                err = e.what();
                return false;
            }
            finished = true;
            return true;
        });
    return SceneManager::LoadNow("Bench", error);
}

// Arg 2 keeps only what a level shows: the top bar (coins, level) and the level bar.
void KeepHudOnly(int arg) {
    if (arg != 2) return;
    for (const char* path :
         {"Canvas/Safe/Title", "Canvas/Safe/Panel", "Canvas/Safe/PlayButton", "Canvas/Safe/BottomRow"})
        if (GameObject* go = SceneManager::GetActiveScene().Find(path)) go->SetActive(false);
}

// The game's engine on `store`, reading the assets under TOLVANE_ASSETS when it is set.
void Begin(std::optional<Engine>& engine, SettingsStore& store) {
    Engine::Settings settings;
    if (const char* assets = std::getenv("TOLVANE_ASSETS"); assets && *assets) settings.assets = assets;
    settings.store = &store;
    engine.emplace(settings);
    Content::LoadTemplates();
    Engine::hooks().pollInput = [] { Input::BeginFrame(); };
}

void BM_UiCpu(benchmark::State& state) {
    SettingsStore store("");
    std::optional<Engine> engine;
    Begin(engine, store);
    std::string error;
    if (!Load("", true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Text* coins = SceneManager::GetActiveScene().Find("Canvas/Safe/TopBar/TotalCoins")->GetComponent<Text>();
    NullUiRenderer ui;
    long long n = 0;
    for (auto _ : state) {
        if (state.range(0)) coins->SetText(1000 + (n++ % 1000));
        Input::BeginFrame();
        EventSystem::Process();
        ui.Draw(540, 960);
        benchmark::DoNotOptimize(ui.mesh().vertices.data());
    }
    state.counters["batches"] = ui.drawCalls();
    state.counters["quads"] = static_cast<double>(ui.mesh().indices.size() / 6);
    engine.reset();
}
BENCHMARK(BM_UiCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if TOLVANE_WINDOW

// The screen alone in the window (no camera: a clear, then the UI), with glFinish so the
// rasteriser's work is inside the time; /0 is the clear alone.
void BM_UiPassAlone(benchmark::State& state) {
    SdlWindow window;
    SdlWindow::Settings settings;
    settings.vsync = false;
    GlesRenderer renderer;
    if (!benchkit::OpenDrawing(state, window, renderer, settings)) return;
    std::string error;
    SettingsStore store("");
    std::optional<Engine> engine;
    Begin(engine, store);
    if (!Load("", state.range(0) != 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    KeepHudOnly(static_cast<int>(state.range(0)));
    int width = 0, height = 0;
    window.drawableSize(width, height);
    std::vector<double> ms;
    ms.reserve(1 << 14);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderer.Draw(width, height);
        renderer.Finish();
        ms.push_back(Ms(Clock::now() - t0));
        window.Swap();
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["ui_draw_calls"] = renderer.uiDrawCalls();
    state.counters["ui_pixels"] = renderer.uiCoveredPixels();
    engine.reset();
    renderer.Shutdown();
    window.Close();
}
BENCHMARK(BM_UiPassAlone)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_UiOverLevel(benchmark::State& state) {
    SdlWindow window;
    SdlWindow::Settings settings;
    settings.vsync = false;
    GlesRenderer renderer;
    if (!benchkit::OpenDrawing(state, window, renderer, settings)) return;
    std::string error;
    renderer.multisample(-1);
    SettingsStore store("");
    std::optional<Engine> engine;
    Begin(engine, store);
    Content::InstallSceneBuilder();
    if (!Load("Ingame", state.range(0) != 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    KeepHudOnly(static_cast<int>(state.range(0)));
    int width = 0, height = 0;
    window.drawableSize(width, height);
    Engine::hooks().draw = [&] { renderer.Draw(width, height); };
    std::vector<double> frameMs;
    frameMs.reserve(1 << 16);
    long long frames = 0, uiCalls = 0;
    for (auto _ : state) {
        const int beat = static_cast<int>(frames % 180);
        if (beat == 30) Input::Press();
        if (beat == 54) Input::Release();
        const auto t0 = Clock::now();
        window.PollEvents();
        if (!Engine::Frame(1.0 / 60, false, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        renderer.Finish();  // the rasteriser's work inside the frame, not overlapping the next
        frameMs.push_back(Ms(Clock::now() - t0));
        window.Swap();
        uiCalls += renderer.uiDrawCalls();
        ++frames;
    }
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["ui_draw_calls"] = frames ? static_cast<double>(uiCalls) / static_cast<double>(frames) : 0;
    state.counters["draw_calls"] = RenderWorld::drawCalls();
    state.counters["ui_quads"] = renderer.uiQuads();
    state.counters["ui_pixels"] = renderer.uiCoveredPixels();
    state.counters["width"] = width;
    state.counters["height"] = height;
    engine.reset();
    renderer.Shutdown();
    window.Close();
}
BENCHMARK(BM_UiOverLevel)->Arg(0)->Arg(1)->Arg(2)->Iterations(1200)->Unit(benchmark::kMillisecond);

void BM_UiScreenshots(benchmark::State& state) {
    const char* dir = std::getenv("TOLVANE_UI_SHOTS");
    if (!dir || !*dir) {
        state.SkipWithError("set TOLVANE_UI_SHOTS=DIR to write the screenshots");
        return;
    }
    for (auto _ : state) {
        for (const int scale : {1, 2}) {
            SdlWindow window;
            SdlWindow::Settings settings;
            settings.vsync = false;
            settings.width = 540 * scale;
            settings.height = 960 * scale;
            GlesRenderer renderer;
            if (!benchkit::OpenDrawing(state, window, renderer, settings)) return;
            std::string error;
            SettingsStore store("");
            std::optional<Engine> engine;
            Begin(engine, store);
            Content::InstallSceneBuilder();
            if (!Load("Ingame", true, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            int width = 0, height = 0;
            window.drawableSize(width, height);
            Engine::hooks().draw = [&] { renderer.Draw(width, height); };
            for (int i = 0; i < 30; ++i) {
                window.PollEvents();
                Engine::Frame(1.0 / 60, false, error);
                if (i < 29) window.Swap();
            }
            std::vector<uint8_t> rgb;
            int w = 0, h = 0;
            if (renderer.ReadPixels(w, h, rgb, error))
                PngFile::Write(
                    (fs::path(dir) / ("ui_" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string(), w, h,
                    rgb, error);
            engine.reset();
            renderer.Shutdown();
            window.Close();
        }
    }
}
BENCHMARK(BM_UiScreenshots)->Iterations(1)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
