#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Current.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Locals.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/device/LocalDateTime.h"
#include "platform/device/ScreenCapture.h"

namespace platform {

class AdWorld;
class AudioBackend;
class AudioWorld;
class Component;
class Content;
class Device;
class DeviceBackend;
class Input;
class MainStore;
class Physics;
class RenderAssets;
class RenderWorld;
class Scene;
class SettingsStore;
class UiWorld;

// The one owner of the engine's state: the app makes one at start and drops it at exit, and
// every test makes its own. While it lives it is current, and the static calls (Time, Input,
// SceneManager, Prefs, ...) reach it. A second engine while one is current stops the program.
// It stands above the subsystems it owns; the frame they run in is core's FrameLoop, whose
// header lists the order of one frame.
class Engine : public Current<Engine> {
public:
    struct Settings {
        std::string assets = TOLVANE_ASSETS_DIR;  // the content root
        std::optional<uint64_t> seed;             // of Random; unset: its fixed default state
        std::FILE* trace = nullptr;               // where --trace lines go; null: no trace
        SettingsStore* store = nullptr;           // the settings store; null: one in memory
        // The machine's side, when there is one (a window); null: the recording stand-ins.
        DeviceBackend* device = nullptr;
        AudioBackend* audio = nullptr;
        ScreenCapture::Source capture;
        // The device services: where settings.db and screenshot.png live (empty: nowhere), the
        // local time the device clock starts at (unset: the system clock), and the push
        // messages that arrive, which only a headless run gets (a window has no push service).
        std::string dataFolder;
        std::optional<LocalDateTime> now;
        std::vector<std::string> pushMessages;
        bool headless = true;
    };
    Engine() : Engine(Settings{}) {}
    explicit Engine(const Settings& settings);
    ~Engine();

    // The app's hooks into the frame (pollInput, draw, sceneActivated); see FrameLoop.
    static FrameLoop::Hooks& hooks() { return FrameLoop::hooks(); }

    // Runs one frame that lasted `seconds` of real time. Returns false when content failed to
    // load (message in `error`).
    static bool Frame(double seconds, bool paused, std::string& error) {
        return FrameLoop::Frame(seconds, paused, error);
    }

private:
    // Built in this order and destroyed in the reverse one: the scenes go first, while every
    // part their OnDisable and OnDestroy may call still stands; the object table goes last.
    // Parts from the other engine folders are held by pointer, so this header needs only core.
    ObjectTable objects_;
    Locals locals_;  // what the game and the engine would otherwise keep in statics
    Time time_;
    Random random_;
    Trace trace_;
    Application application_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<MainStore> store_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<AudioWorld> audio_;
    std::unique_ptr<AdWorld> ads_;  // covers the screen through time and audio
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<UiWorld> ui_;  // canvases deregister from it as the scenes go
    RoutineScheduler routines_;
    FrameLoop frames_;
    std::unique_ptr<RenderAssets> renderAssets_;
    std::unique_ptr<Content> content_;  // the templates outlive the scenes made from them
    SceneManager scenes_;
};

}  // namespace platform
