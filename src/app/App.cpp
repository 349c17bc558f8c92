#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Autoplayer.h"
#include "app/GameWindow.h"
#include "app/ScreenshotSchedule.h"
#include "app/WindowLoop.h"

#include "platform/ads/AdNetworks.h"
#include "platform/compat/JThread.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/device/PngFile.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/PointerScript.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

// Where settings.db lives when --data-dir is not given: the per-user preference folder.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tolvane";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tolvane";
    return "tolvane-data";
}

// The content folder: TOLVANE_ASSETS, else the one the build names; a relative one (a
// package's) lies beside the program, wherever it was put.
std::string AssetsDir(const std::string& built) {
    if (const char* assets = std::getenv("TOLVANE_ASSETS"); assets && *assets) return assets;
    if (std::filesystem::path(built).is_absolute()) return built;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? built : (self.parent_path() / built).string();
}

// The UI atlases' pictures (each index's PNG of the same name, as tools/uigen writes them) start
// being read at once, beside the window's, GL's and the content's start, which take longer: the
// first frame then only uploads them. Nothing is checked here; the index is, as it loads.
void ReadAtlasesAhead(const std::string& assets) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(assets) / "ui", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        fs::path picture = it->path();
        picture.replace_extension(".png");
        if (fs::is_regular_file(picture, ec)) PngFile::ReadAhead(picture.string());
    }
}

std::string FirstScene(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    for (const char* name : {"Home", "Ingame"})
        if (Content::SceneExists(name)) return name;
    return "Empty";
}

}  // namespace

int RunApp(int argc, char** argv) {
    Options options;
    std::string error;
    if (!Options::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "tolvane: %s\n%s", error.c_str(), Options::Usage());
        return 2;
    }
    return RunApp(options);
}

int RunApp(const Options& o) {
    Engine::Settings settings;
    settings.assets = AssetsDir(settings.assets);
    // Files the start needs are read on threads of their own from its first line, beside the
    // window's and GL's start, which take longer. Not in a headless run: nothing there would wait
    // for the window, and the parse on another thread made the start slower, if by little.
    const bool drawing = !o.headless || !o.screenshots.empty();
    if (drawing) {
        Content::ReadTemplatesAhead(settings.assets);
        ReadAtlasesAhead(settings.assets);
    }

    // The settings file opens on a thread of its own, beside the window and the content: a new
    // one waits on the disk for a while, and nothing reads it before the first scene. It outlives
    // the engine, so what the scenes write as they close is kept; saved when destroyed.
    std::optional<SettingsStore> store;
    JThread opening([&store, dir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir] { store.emplace(dir); });

    // The window first, so a missing display is said before any work; headless runs draw
    // off-screen only when a screenshot is asked for.
    GameWindow window;
    if (drawing) {
        std::string windowError;
        if (int status = window.Open(o.headless ? GameWindow::Kind::Offscreen : GameWindow::Kind::Window, o.windowWidth,
                                     o.windowHeight, windowError))
            return status;
    }
    ScreenshotSchedule shots(o.screenshots);

    PointerScript script;
    std::string error;
    if (!o.script.empty() && !script.Load(o.script, error)) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        return 2;
    }

    // The run's start: the engine is built here with everything it owns, and torn down in the
    // reverse order where this scope ends or, at a run's end, as the last lines say.
    settings.seed = o.seed.value_or(0);
    if (o.trace) settings.trace = stdout;
    settings.dataFolder = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    settings.now = o.now;
    settings.pushMessages = o.pushMessages;
    settings.headless = o.headless;
    window.Provide(settings);
    std::optional<Engine> engine;
    engine.emplace(settings);
    // The UI lays out on the run's screen from the first frame, headless too (a window then
    // follows its drawable as it polls). Points are taken as pixels: no window here is scaled.
    Screen::SetSize(o.windowWidth ? o.windowWidth : 540, o.windowHeight ? o.windowHeight : 960);
    Screen::SetSafeAreaInsets(o.safeLeft, o.safeBottom, o.safeRight, o.safeTop);
    AdNetworks::SetCommandLine(o.ads);

    const std::string first = FirstScene(o);
    try {
        Content::LoadTemplates();
        // The first scene is checked by building it, once.
        Content::ValidateScenes(first);
        if (first != "Empty" && !Content::SceneExists(first))
            throw ContentError("assets/scenes/" + first + ".json", "", "", "no such scene");
    } catch (const ContentError& e) {
        std::fprintf(stderr, "tolvane: %s\n", e.what());
        return 2;
    }
    Content::InstallSceneBuilder();
    opening.join();
    SettingsStore::SetMain(&*store);
    Engine::hooks().sceneActivated = [](const Scene& s) { Trace::Event("scene").Str("name", s.name()); };

    int status = 0;
    if (first != "Empty" && !SceneManager::LoadNow(first, error)) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        status = 2;
    }

    // The screens carry the game from level to level; the built-in player taps through them.
    std::optional<Autoplayer> autoplayer;
    if (Autoplayer::Mode mode; o.autoplay && Autoplayer::ParseMode(o.autoplayMode, mode))
        autoplayer.emplace(mode, o.seed.value_or(0), o.levels);

    // A tap presses and lets go on the control's centre within one frame; a control that is not
    // on screen ends the run, naming it.
    std::string tapError;
    Engine::hooks().pollInput = [&script, &autoplayer, &tapError] {
        script.Feed(Time::timeAsDouble(), [&tapError](const std::string& control) {
            if (!tapError.empty()) return;
            if (!EventSystem::TapControl(control)) {
                tapError = "script: tap at " + std::to_string(Time::timeAsDouble()) + " s: no control \"" + control +
                           "\" on screen (unknown or hidden)";
                Application::Quit();
            }
        });
        if (autoplayer) autoplayer->Feed();
        Input::BeginFrame();
    };
    if (window.isOpen()) Engine::hooks().draw = [&window] { window.Draw(); };

    if (!o.headless) {
        if (status == 0) status = RunWindowLoop(o, window, shots, *store);
    } else {
        const double step = 1.0 / o.fps;
        long long maxFrames = -1;
        if (o.frames) maxFrames = *o.frames;
        if (o.seconds) maxFrames = static_cast<long long>(*o.seconds * o.fps + 0.5);
        for (long long f = 0; status == 0 && !Application::quitRequested() && (maxFrames < 0 || f < maxFrames); ++f) {
            if (!Engine::Frame(step, false, error)) {
                std::fprintf(stderr, "tolvane: %s\n", error.c_str());
                status = 2;
            } else if (!shots.AfterFrame(Time::timeAsDouble())) {
                status = 1;
            }
        }
        if (status == 0) shots.ReportMissed(Time::timeAsDouble());
    }
    if (!tapError.empty()) {
        std::fprintf(stderr, "tolvane: %s\n", tapError.c_str());
        status = 2;
    }
    if (autoplayer && !autoplayer->StallError().empty() && status == 0) {
        std::fprintf(stderr, "tolvane: %s\n", autoplayer->StallError().c_str());
        status = 1;
    }
    if (status == 0 && Trace::Failed()) status = 1;  // said when it happened

    // The exit: the scenes close, writing what they keep, the settings file is saved, and only
    // then does the window close, its sound last (see GameWindow::Close).
    autoplayer.reset();
    engine.reset();
    store.reset();
    window.Close();
    return status;
}
