#pragma once
#include <functional>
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

    // Told of each atlas as its index is read, which is before any of its sprites is drawn, so a
    // renderer can start reading the picture beside the game. One listener at a time, on the
    // thread that reads the index; StopListening with another owner leaves it in place.
    using IndexListener = std::function<void(int index, const Atlas& atlas)>;
    static void Listen(const void* owner, IndexListener listener);
    static void StopListening(const void* owner);
};

}  // namespace platform
