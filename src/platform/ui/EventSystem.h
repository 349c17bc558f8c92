#pragma once
#include <string_view>

#include "platform/math/Vector2.h"

namespace platform {

class RectTransform;
class Component;
class GameObject;

// Takes the pointer (Input's button 0 and position) to the UI once per frame, right after
// input is polled and before any Update, so the UI and the game see the same pointer in the
// same frame. Needs no renderer: layout and hit testing run headless too.
class EventSystem {
public:
    // Lays the canvases out for Screen's size and delivers this frame's press, drag and
    // release. A press and release between two frames (Input then shows only the release)
    // counts as a tap at the release position.
    static void Process();

    // The topmost active raycast target under `screen` (pixels, origin bottom left) in the
    // last layout, or null. Depth scale is ignored: hit testing is 2D.
    [[nodiscard]] static RectTransform* Raycast(Vector2 screen);
    // True when a raycast target of the UI is under the pointer.
    [[nodiscard]] static bool IsPointerOverUi();
    // The screen centre of the active UI object named `name` (after laying out for Screen's
    // size); false when there is none or it has no area, so scripted taps can report it.
    [[nodiscard]] static bool ControlCenter(std::string_view name, Vector2& center);
    // Taps the control's centre within this frame (Input::Tap); false when it is not on screen.
    [[nodiscard]] static bool TapControl(std::string_view name);

    // Pixels the pointer must travel from the press before a drag starts.
    static constexpr float dragThreshold = 10;
};

}  // namespace platform
