#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class CenterPillarController;

// A small punch of the level camera when a road ends in a centre square, with the "PERFECT!"
// pop: the camera darts a little along its view and settles back onto its place under the rig
// within `punchTime`. It moves only its own object's local position, which it puts back
// exactly, so the rig's follow and the game's state never see it.
class CameraPunchController : public platform::Component {
public:
    float punchDistance = 1.6f;  // world units along the view at the punch's height
    float punchTime = 0.35f;     // seconds

    void Start() override;
    void LateUpdate() override;

    // The punch's share of punchDistance `f` of the way through it (0 at both ends).
    static float Shape(float f);

    static void Reflect(platform::TypeBuilder<CameraPunchController>& t);

private:
    platform::Vector3 rest_{};
    platform::Ref<CenterPillarController> square_;
    bool squareSpreading_ = false;
    float t_ = -1;  // seconds into the punch, -1: none
};
