#pragma once
#include <string_view>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Text;
struct Sprite;
}  // namespace platform

// The loading view: a text that the loading scene animates and the picture behind it, which
// keeps whatever was set last across scene changes.
class LoadingViewController : public platform::Component {
public:
    platform::Ref<platform::Text> loadingTxt;
    platform::Ref<platform::Image> loadingImg;

    void OnShow() {}
    void SetLoadingText(std::string_view text);
    void SetLoadingSprite(const platform::Sprite* sp);

    static void Reflect(platform::TypeBuilder<LoadingViewController>& t);
};
