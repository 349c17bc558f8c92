#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Current.h"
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
//
// The one main loop. One frame, in this order (the order is enforced in Engine::Frame):
//   1. poll input, then deliver the pointer to the UI (presses, drags, clicks)
//   2. step physics and deliver trigger entries
//   3. Start for components not started yet (by ExecutionOrder, then creation order); the
//      physics shapes those starts changed (a skin's mesh on the car) are built right after
//   4. Update all
//   5. resume routines waiting for the next frame, game time, real time or another routine
//   6. LateUpdate all
//   7. draw
//   8. resume routines waiting for the end of the frame
//   9. free what was destroyed
//  10. swap in a scene whose load was asked for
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

    struct Hooks {
        std::function<void()> pollInput;
        std::function<void(float)> stepPhysics;
        std::function<void()> draw;
        std::function<void(const Scene&)> sceneActivated;  // a loaded scene is about to go live
    };
    static Hooks& hooks() { return current().hooks_; }

    // Runs one frame that lasted `seconds` of real time. Returns false when content failed to
    // load (message in `error`).
    static bool Frame(double seconds, bool paused, std::string& error);

    // Component bookkeeping, called by GameObject.
    static void Register(Component* c);
    static void QueueStart(Component* c);
    // Forgets destroyed components; must run before their memory is freed.
    static void PurgeDestroyed();

private:
    bool RunStarts();  // true when something started

    // Built in this order and destroyed in the reverse one: the scenes go first, while every
    // part their OnDisable and OnDestroy may call still stands; the object table goes last.
    // Parts from the other engine folders are held by pointer, so this header needs only core.
    ObjectTable objects_;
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
    Hooks hooks_;
    // In creation order, the components with an Update, and with a LateUpdate, of their own.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    uint64_t nextSequence_ = 1;
    std::unique_ptr<RenderAssets> renderAssets_;
    std::unique_ptr<Content> content_;  // the templates outlive the scenes made from them
    SceneManager scenes_;
};

}  // namespace platform
