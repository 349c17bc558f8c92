#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace platform {

// Keeps its object's rectangle on the screen's safe area (Screen::safeArea): put it on a child
// of the canvas that holds everything a notch or a rounded corner must not cover. The canvas
// sets the rectangle's anchors at each layout. On a landscape screen the area is also kept to a
// portrait column in the middle, the reference's shape, so that a screen made for a phone stays
// one; backdrops beside it still cover the whole screen.
class SafeArea : public Component {
public:
    // Off for what belongs at the screen's sides (a panel that slides in from the edge).
    bool portraitColumn = true;
    // The device's insets only, not the strips held by something drawn over the game: for what
    // is drawn over those strips too (an ad's own controls).
    bool deviceOnly = false;

    static void Reflect(TypeBuilder<SafeArea>& t);
};

}  // namespace platform
