#pragma once
#include <string>

#include "platform/ui/UiRect.h"

namespace platform {

// A picture inside an atlas: its pixel rectangle (origin at the atlas's top left, y down, as
// the PNG is stored) and its nine-slice borders in pixels. One sprite pixel is one canvas unit.
struct Sprite {
    std::string name;
    int atlas = 0;  // index into SpriteLibrary::atlases()
    UiRect pixels;  // in the atlas image
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // Opaque white inside the borders (the whole sprite without borders): drawn as plain colour.
    bool solidCenter = false;
    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

}  // namespace platform
