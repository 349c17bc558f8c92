#pragma once
#include "platform/core/Component.h"

namespace platform {

// Keeps its object's rectangle on the screen's safe area (Screen::safeArea): put it on a child
// of the canvas that holds everything a notch or a rounded corner must not cover. The canvas
// sets the rectangle's anchors at each layout.
class SafeArea : public Component {};

}  // namespace platform
