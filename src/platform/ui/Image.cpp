/*
 * Describes an image's fields to the content system and checks their ranges. The colour and
 * raycast flag inherited from Graphic are listed here too, so both can be set from content.
 */
#include "platform/ui/Image.h"

#include "platform/ui/SpriteField.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(Image);

const char* ToString(Image::Type t) {
    switch (t) {
        case Image::Type::Simple: return "Simple";
        case Image::Type::Sliced: return "Sliced";
    }
    return nullptr;
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in content
        .Field("fillAmount", &Image::fillAmount)
        .Field("borderScale", &Image::borderScale)
        .Check([](const Image& i, const ContentCheck& check) {
            // Both ends are allowed: 0 and 1 pass, 1.2 fails.
            if (i.fillAmount < 0 || i.fillAmount > 1) check.Fail("fillAmount", "must lie in [0, 1]");
            // A scale of 0 is refused as well as a negative one.
            if (i.borderScale <= 0) check.Fail("borderScale", "must be above 0");
        });
}

}  // namespace platform
