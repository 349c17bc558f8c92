#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace platform {

// The UI's pictures: every atlas under assets/ui (a PNG with a JSON index beside it, written by
// tools/uigen), read on first use. Sprites keep their address until Unload.
class SpriteLibrary {
public:
    struct Atlas {
        std::string image;  // full path of the PNG
        int width = 0, height = 0;
        int version = 0;  // grows with each reload, so backends know to upload again
    };
    // The sprite named `name` in any atlas, or null. Loads the index on first use; a fault in
    // it is a content error (thrown).
    [[nodiscard]] static const Sprite* Find(std::string_view name);
    [[nodiscard]] static const std::vector<Atlas>& atlases();
    static void Unload();
};

}  // namespace platform
