#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Current.h"

namespace platform {

class Component;
class GameObject;
class Scene;

// The one main loop, a part of the engine. One frame, in this order (enforced in Frame):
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
// Core knows none of the subsystems: the ones a frame steps come in through the hooks, set by
// the engine that owns them (pointer, settle, triggerListener), by physics (stepPhysics) and by
// the app (pollInput, draw, sceneActivated).
class FrameLoop : public Current<FrameLoop> {
public:
    struct Hooks {
        std::function<void()> pollInput;
        std::function<void()> pointer;  // 1b: the pointer reaches the UI
        std::function<void(float)> stepPhysics;
        std::function<void()> settle;  // 3b: shapes the starts changed
        std::function<void()> draw;
        std::function<void(const Scene&)> sceneActivated;  // a loaded scene is about to go live
        // A component that hears triggers joined an object already in the world.
        std::function<void(GameObject&)> triggerListener;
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
    friend class Engine;
    FrameLoop();
    bool RunStarts();  // true when something started

    Hooks hooks_;
    // In creation order, the components with an Update, and with a LateUpdate, of their own.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> startQueue_;
    // What the last end-of-frame sweep saw (ObjectTable::DestroyedCount, scenes made active).
    std::size_t sweptDestroyed_ = static_cast<std::size_t>(-1), sweptSwaps_ = static_cast<std::size_t>(-1);
    std::vector<Component*> startBatch_;
    uint64_t nextSequence_ = 1;
};

}  // namespace platform
