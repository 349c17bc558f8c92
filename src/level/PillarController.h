#pragma once
#include "level/CenterPillarController.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshRenderer.h"
#include "services/GameEnums.h"

// A pillar of the course. Taken from the pools, placed 20 units low and risen into place; it
// answers where the middle of each side face is, which the road measures against.
class PillarController : public platform::Component {
public:
    // Authored per template.
    Tolvane::PillarSurfaceType pillarSurfaceType = Tolvane::PillarSurfaceType::GRASS;
    Tolvane::PillarSizeType pillarSizeType = Tolvane::PillarSizeType::SMALL;
    platform::Ref<platform::MeshRenderer> meshRenderer;

    Tolvane::PillarSurfaceType PillarSurfaceType() const { return pillarSurfaceType; }
    Tolvane::PillarSizeType PillarSizeType() const { return pillarSizeType; }
    // A slot nobody in the level flow fills: the rise finds its square among its children.
    ::CenterPillarController* CenterPillarController() const { return centerPillarController_.get(); }
    void SetCenterPillar(::CenterPillarController* centerPillar);

    // Pivot moved along a world axis by half the mesh's world-space extent on that axis, at the
    // pivot's height. The pivot, not the box centre: a pillar may hang off-centre from its pivot.
    platform::Vector3 GetForwardCornerPosition() const;
    platform::Vector3 GetBackCornerPosition() const;
    platform::Vector3 GetRightCornerPosition() const;
    platform::Vector3 GetLeftCornerPosition() const;

    // The rise to height 0 over movingTime seconds; when it is over, the centre square riding on
    // the pillar is let go so the pillar can be pooled without it. Cut short by deactivation, the
    // square stays a child.
    platform::Routine CRMovingUp(float movingTime);
    void MoveUp(float movingTime);

    // Shows a fading square of this pillar's size at its position (after a landing off the
    // centre square, or an overshoot).
    void CreateFadingSquare();

    static void Reflect(platform::TypeBuilder<PillarController>& t);

private:
    platform::Ref<::CenterPillarController> centerPillarController_;
};
