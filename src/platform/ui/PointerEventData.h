#pragma once
#include "platform/math/Vector2.h"

namespace platform {

// What a pointer handler is told: positions in screen pixels, origin bottom left.
struct PointerEventData {
    Vector2 position{};       // now
    Vector2 delta{};          // since the last notification
    Vector2 pressPosition{};  // where the press began
    bool dragging = false;
};

}  // namespace platform
