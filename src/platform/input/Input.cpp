/*
 * Keeps the pointer's state in two layers: sources set the wanted state and its since-flags at any
 * time, and BeginFrame turns them into the held, down and up values the getters return. Position
 * is not latched: a Move shows at once.
 */
#include "platform/input/Input.h"

namespace platform {

bool Input::GetMouseButtonDown(int button) { return button == 0 && current().down_; }
bool Input::GetMouseButton(int button) { return button == 0 && current().held_; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && current().up_; }
Vector2 Input::mousePosition() { return current().position_; }

void Input::Press() {
    current().wantHeld_ = true;
    current().pressedSince_ = true;
}
void Input::Release() {
    current().wantHeld_ = false;
    current().releasedSince_ = true;
}
void Input::Move(Vector2 position) { current().position_ = position; }

void Input::Tap(Vector2 position) {
    Move(position);
    Press();
    Release();
}

void Input::BeginFrame() {
    Input& s = current();
    const bool wasHeld = s.held_;
    // When a held button is released and pressed again between frames, wantHeld_ is true, so the
    // other branch runs and shows no edge.
    if (s.pressedSince_ && s.releasedSince_ && !s.wantHeld_) {
        // Pressed and let go between two frames: only the release is seen.
        s.down_ = false;
        s.up_ = true;
        s.held_ = false;
    } else {
        s.held_ = s.wantHeld_;
        s.down_ = !wasHeld && s.held_;
        s.up_ = wasHeld && !s.held_;
    }
    s.pressedSince_ = s.releasedSince_ = false;
}

}  // namespace platform
