#pragma once
#include <string>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

// Under the carousel's middle skin: its name, and a row of page dots that shows which of the
// skins is in the middle. It reads the carousel's row (the skin nearest the middle, as the row
// moves under the finger and snaps) and changes nothing of it.
class SkinPagerController : public platform::Component {
public:
    platform::Ref<platform::Text> nameTxt;
    std::vector<std::string> skinNames;  // shown names, in catalogue order
    std::vector<platform::Ref<platform::Image>> dots;
    platform::Color dotColor{1, 1, 1, 0.45f};
    platform::Color currentDotColor{1, 1, 1, 1};
    float currentDotScale = 1.35f;

    void OnEnable() override;
    void LateUpdate() override;
    // The catalogue index of the skin shown as in the middle now, -1 while there is none.
    [[nodiscard]] int Shown() const { return shown_; }

    static void Reflect(platform::TypeBuilder<SkinPagerController>& t);

private:
    void Show(int index);
    int shown_ = -1;
};
