#pragma once
#include "platform/math/Color.h"

namespace platform {

class RectTransform;
class Graphic;

// One laid-out rectangle of the last layout, in drawing order (later ones on top).
struct UiElement {
    RectTransform* rect;
    Graphic* graphic;   // null for a rectangle that draws nothing
    Color tint;         // pressed looks of the buttons above it
    bool disabled;      // under a button that is not interactable
    float canvasScale;  // pixels per canvas unit of its canvas, before local scales
};

}  // namespace platform
