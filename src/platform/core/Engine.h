#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Component;

// The one main loop. One frame, in this order (the order is enforced in Engine::Frame):
//   1. poll input
//   2. step physics and deliver trigger entries
//   3. Start for components not started yet (by ExecutionOrder, then creation order)
//   4. Update all
//   5. resume routines waiting for the next frame, game time, real time or another routine
//   6. LateUpdate all
//   7. draw
//   8. resume routines waiting for the end of the frame
//   9. free what was destroyed
//  10. swap in a scene whose load was asked for
class Engine {
public:
    struct Hooks {
        std::function<void()> pollInput;
        std::function<void(float)> stepPhysics;
        std::function<void()> draw;
    };
    static Hooks& hooks();

    // Runs one frame that lasted `seconds` of real time. Returns false when content failed to
    // load (message in `error`).
    static bool Frame(double seconds, bool paused, std::string& error);
    // Destroys every scene and routine; the engine can be used again afterwards (tests).
    static void Shutdown();

    // Component bookkeeping, called by GameObject.
    static void Register(Component* c);
    static void QueueStart(Component* c);
    // Forgets destroyed components; must run before their memory is freed.
    static void PurgeDestroyed();

private:
    static void RunStarts();
};

}  // namespace platform
