/*
 * Reserves room for 1024 entries in each list before any component registers.
 */
#include "platform/render/RenderWorld.h"

namespace platform {

RenderWorld::RenderWorld() {
    renderers_.reserve(1024);
    particles_.reserve(1024);
    trails_.reserve(1024);
    cameras_.reserve(1024);
    lights_.reserve(1024);
}

}  // namespace platform
