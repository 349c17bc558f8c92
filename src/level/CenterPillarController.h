#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshRenderer.h"
#include "services/GameEnums.h"

// The thin square on top of a new pillar: it pulses while the player aims and spreads and
// fades when the road ends on it. Colours change on its own material instance only.
class CenterPillarController : public platform::Component {
public:
    Tolvane::CenterPillarSizeType centerPillarSizeType = Tolvane::CenterPillarSizeType::SMALL;
    platform::Ref<platform::MeshRenderer> meshRenderer;

    Tolvane::CenterPillarSizeType CenterPillarSizeType() const { return centerPillarSizeType; }

    // Same rule as the pillar's: pivot ± half the mesh's world-space extent.
    platform::Vector3 GetForwardCornerPosition() const;
    platform::Vector3 GetBackCornerPosition() const;
    platform::Vector3 GetRightCornerPosition() const;
    platform::Vector3 GetLeftCornerPosition() const;

    // Flattens the square and pulses its alpha between 1 and 0.7 until stopped or deactivated.
    void StartFading();
    // Ends the pulse and spreads the square to 5 × 5 while it fades out from alpha 1. The square
    // stays active afterwards, transparent, until something deactivates it.
    void ScaleAndFadeOut();

    platform::Routine CRFading();
    platform::Routine CRScalingAndFadingOut();

    static void Reflect(platform::TypeBuilder<CenterPillarController>& t);
};
