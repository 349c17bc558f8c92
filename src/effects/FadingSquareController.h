#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "services/GameEnums.h"

// The square that spreads and fades over a pillar after a landing off its centre square or an
// overshoot. It comes from the effect pools and goes back by deactivating itself.
class FadingSquareController : public platform::Component {
public:
    Tolvane::FadingSquareSizeType fadingSquareSizeType = Tolvane::FadingSquareSizeType::SMALL;
    platform::Ref<platform::MeshRenderer> meshRenderer;

    Tolvane::FadingSquareSizeType FadingSquareSizeType() const { return fadingSquareSizeType; }

    // Spreads to 1.5 × 1.5 while fading to alpha 0 over 0.5 s, then puts its scale and colour
    // back and deactivates, so the pool hands it out looking as it did before.
    void ScaleAndFadeOut();
    platform::Routine CRScalingAndFadingOut();

    static void Reflect(platform::TypeBuilder<FadingSquareController>& t);
};
