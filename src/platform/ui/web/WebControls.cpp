// Where a control is on the canvas, for a test that touches it as a player would (the page's
// Module.ccall('TolvaneControlCenter', 'string', ['string'], [name])).
#include <emscripten.h>

#include <cstdio>

#include "platform/math/Vector2.h"
#include "platform/ui/EventSystem.h"

// "X Y" in canvas pixels from the bottom left, or "" when the control is not on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* TolvaneControlCenter(const char* name) {
    static char text[64];
    platform::Vector2 center;
    if (!platform::EventSystem::ControlCenter(name, center)) return "";
    std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(center.x), static_cast<double>(center.y));
    return text;
}
