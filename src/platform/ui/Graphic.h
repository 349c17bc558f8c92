#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace platform {

class RectTransform;

// Something the canvas draws in its object's rectangle: an Image or a Text. Drawn in
// hierarchy order (a later sibling over an earlier one, a child over its parent). A raycast
// target takes the pointer: the topmost one under it is what a press or a click hits, so a
// backdrop image blocks what lies below it.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // The object's RectTransform, or null when it has none (then nothing is drawn).
    [[nodiscard]] RectTransform* rectTransform() const;
};

}  // namespace platform
