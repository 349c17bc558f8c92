#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiElement.h"

namespace platform {

template <class Owner>
class TypeBuilder;

// The root of a UI tree (its object needs a RectTransform). It scales the portrait reference
// resolution to the screen by the smaller of the two ratios, so all of the reference area is
// on screen whatever the window's shape; the canvas's own rectangle is the whole screen in
// canvas units (at least the reference size both ways). Canvases with a higher sortingOrder
// draw over, and take the pointer before, lower ones.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    static void Reflect(TypeBuilder<Canvas>& t);

    // Pixels per canvas unit on a screen of that size.
    [[nodiscard]] float ScaleFactorFor(int screenWidth, int screenHeight) const;
    // Of this frame's layout.
    [[nodiscard]] float scaleFactor() const {
        EnsureLaidOut();
        return scaleFactor_;
    }

    // Lays out every active canvas for a screen of that size (pixels) and lists what it holds
    // in drawing order. Called by the renderer before it draws, and by EnsureLaidOut; allocates
    // nothing once the list has grown to the screen's size.
    static void LayoutAll(int screenWidth, int screenHeight);
    // Lays out for the screen (Screen) unless this frame has been laid out already. Whatever
    // reads a layout's results calls it first, so a frame that nobody reads them in (a headless
    // frame with no touch) lays out nothing.
    static void EnsureLaidOut();
    // Of this frame's layout.
    [[nodiscard]] static const std::vector<UiElement>& elements();
    [[nodiscard]] static int activeCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1;
};

}  // namespace platform
