#pragma once
#include "platform/ui/Graphic.h"

namespace platform {

struct Sprite;
template <class Owner>
class TypeBuilder;

// A picture in its rectangle, tinted by its colour (alpha included). Without a sprite it is a
// plain block of colour. Sliced keeps the sprite's borders at their size and stretches the
// middle (panels, buttons); the fill amount cuts the picture horizontally from its left edge
// (the level bar), in both types.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    float fillAmount = 1;  // 0..1
    // Scales a sliced sprite's borders (2 draws the corners twice as large).
    float borderScale = 1;

    static void Reflect(TypeBuilder<Image>& t);
};

const char* ToString(Image::Type t);

}  // namespace platform
