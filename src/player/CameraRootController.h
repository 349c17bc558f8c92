#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

// The in-game camera rig. After every update of the frame it follows the living character over
// the ground, keeping its own height, and turns with it, so the camera (a child of the rig)
// always looks along the course. Stands still while the character is not alive.
class CameraRootController : public platform::Component {
public:
    // Share of the remaining turn closed each frame, clamped to [0, 1]: the default 2 takes the
    // character's rotation at once.
    float rotatingSpeed = 2;
    // Smoothing time of the position follow, seconds.
    float smoothTime = 0.3f;

    void LateUpdate() override;

    static void Reflect(platform::TypeBuilder<CameraRootController>& t);

private:
    // Carried across frames, also through the frames the rig stands still.
    platform::Vector3 velocity{};
    // Set once the rig has been snapped onto the character's rotation after a turn.
    bool isDoneRotating = false;
};
