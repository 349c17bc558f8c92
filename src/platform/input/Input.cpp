#include "platform/input/Input.h"

namespace platform {

namespace {
struct State {
    bool held = false;  // latched for this frame
    bool down = false;
    bool up = false;
    bool wantHeld = false;  // what the sources say now
    bool pressedSince = false;
    bool releasedSince = false;
    Vector2 position{0, 0};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vector2 Input::mousePosition() { return S().position; }

void Input::Press() {
    S().wantHeld = true;
    S().pressedSince = true;
}
void Input::Release() {
    S().wantHeld = false;
    S().releasedSince = true;
}
void Input::Move(Vector2 position) { S().position = position; }

void Input::BeginFrame() {
    State& s = S();
    const bool wasHeld = s.held;
    if (s.pressedSince && s.releasedSince && !s.wantHeld) {
        // Pressed and let go between two frames: only the release is seen.
        s.down = false;
        s.up = true;
        (void)wasHeld;
        s.held = false;
    } else {
        s.held = s.wantHeld;
        s.down = !wasHeld && s.held;
        s.up = wasHeld && !s.held;
    }
    s.pressedSince = s.releasedSince = false;
}

void Input::Reset() { S() = State{}; }

}  // namespace platform
