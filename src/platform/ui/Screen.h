#pragma once
#include "platform/ui/UiRect.h"

namespace platform {

// The drawing surface the UI lays itself out on, in pixels with the origin bottom left (the
// pointer's space). The window sets it as it polls; headless runs keep a portrait phone's size.
// The safe area is the part no notch or rounded corner covers; phones set it, the desktop
// window leaves it the whole screen (--safe-area simulates one). Each engine starts with its own, at 540 x 960.
class Screen {
public:
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    static void SetSize(int width, int height);
    // The screen less its insets, so it follows a resized window.
    [[nodiscard]] static UiRect safeArea();
    // The screen less the device's insets alone (the strips reserved below left in).
    [[nodiscard]] static UiRect deviceSafeArea();
    static void SetSafeAreaInsets(float left, float bottom, float right, float top);
    // Strips along the bottom and top edge that something drawn over the game holds (a banner),
    // in pixels, kept apart from the device's insets; the safe area leaves out the larger of a
    // strip and its edge's inset.
    static void ReserveEdges(float bottom, float top);
};

}  // namespace platform
