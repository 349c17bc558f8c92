#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshRenderer.h"
#include "services/GameEnums.h"

class PillarController;
class CenterPillarController;

// The road the player grows and lays. The level controller stands it upright and invisible at
// the edge of the car's pillar and calls OnSetup; while the touch is held it grows along its own
// z (forward road) or x (right road); on release it tips back, swings down flat towards the new
// pillar and judges where its far end lies: overshoot, landing (centre or plain) or short.
//
// The template's origin is the road's near end and its mesh runs from there along the growth
// axis, so the laid road's far end is its position plus the bounding box's size along that axis.
class RoadPathController : public platform::Component {
public:
    // The verdict's lines, which the built-in player and the tests read too: an end more than
    // kOvershootMargin beyond the target's far edge overshoots, one kShortMargin or more short
    // of its near edge falls. Ends are compared to within kJudgeTolerance, so that a road written
    // to end exactly on a line is judged as written, not by the rounding of its float sum; far
    // below what one frame of growth adds.
    static constexpr float kOvershootMargin = 0.05f;
    static constexpr float kShortMargin = 0.15f;
    static constexpr float kJudgeTolerance = 1e-4f;
    // Growth axes: world x for a right road, world z for a forward one.
    static constexpr int kAxisX = 0;
    static constexpr int kAxisZ = 2;
    // Where a pillar's or centre square's near and far edges lie along a growth axis: left and
    // right for a right road, back and forward for a forward one.
    template <class Target>
    static float NearEdge(const Target& target, int axis) {
        return (axis == kAxisX ? target.GetLeftCornerPosition() : target.GetBackCornerPosition())[axis];
    }
    template <class Target>
    static float FarEdge(const Target& target, int axis) {
        return (axis == kAxisX ? target.GetRightCornerPosition() : target.GetForwardCornerPosition())[axis];
    }

    // Authored per template.
    Tolvane::RoadPathType roadPathType = Tolvane::RoadPathType::FORWARD_ROAD_PATH;
    platform::Ref<platform::MeshRenderer> meshRenderer;

    Tolvane::RoadPathType RoadPathType() const { return roadPathType; }

    // Right after the level controller placed the road (and after a revive, following OnReset):
    // zero length, remembers where it stands, ignores the touch for enableTouchDelay seconds.
    void OnSetup(float growingSpeed, float enableTouchDelay);
    // On a revive: back to zero length where and how it was set up. Whatever it was still doing
    // from the failed try (laying, falling) stops.
    void OnReset();
    // After a short crossing: the road hangs down from its near end and drops.
    void RotateDown();

    // While true the road ignores the touch: locked after a set-up, and for good once released.
    bool IsTouchDisabled() const { return disableTouch; }
    // The pillar the road was released toward (none before its first release).
    const PillarController* TargetPillar() const;
    float GrowingSpeed() const { return growingSpeed; }

    platform::Routine CREnableTouch(float delay);
    platform::Routine CRRotatingTheRoad_Forward();
    platform::Routine CRRotatingTheRoad_Right();
    platform::Routine CRFallingDown_Forward();
    platform::Routine CRFallingDown_Right();

    // Touch handling, every frame.
    void Update() override;
    static void Reflect(platform::TypeBuilder<RoadPathController>& t);

private:
    // Both directions run the same steps along their own axis (2: world z, 0: world x).
    platform::Routine CRLayingDown(int axis);
    platform::Routine CRFallingDown(int axis);
    // The verdict on the laid road, with its sound, effect and coins. True for a landing, after
    // which the car is sent across; an overshoot or a short road sends the car to the road's end
    // at once.
    bool Judge(int axis);

    platform::Ref<PillarController> newestPillarControl;
    platform::Ref<CenterPillarController> newestCenterPillarControl;
    platform::Vector3 savedPos{};
    platform::Vector3 savedAngles{};
    float growingSpeed = 0;
    // A road nobody has set up yet does not react either.
    bool disableTouch = true;
};
