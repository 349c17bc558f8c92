#pragma once
#include "platform/core/Current.h"
#include "platform/math/Vector2.h"

namespace platform {

// The pointer as the game reads it: the primary button (mouse button 0 or the first touch).
// Sources (the window, a script, the autoplayer) feed it; the engine latches it once per frame.
class Input : public Current<Input> {
public:
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vector2 mousePosition();              // screen pixels, origin bottom left

    // Sources: state changes since the last frame.
    static void Press();
    static void Release();
    static void Move(Vector2 position);
    // A tap within one frame: move there, press, release.
    static void Tap(Vector2 position);
    // Engine: turns what the sources said since last frame into this frame's state.
    // A press and a release in the same frame read as a release.
    static void BeginFrame();

private:
    friend class Engine;
    Input() = default;

    bool held_ = false;  // latched for this frame
    bool down_ = false;
    bool up_ = false;
    bool wantHeld_ = false;  // what the sources say now
    bool pressedSince_ = false;
    bool releasedSince_ = false;
    Vector2 position_{0, 0};
};

}  // namespace platform
