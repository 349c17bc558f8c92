/*
 * Moves the rig in LateUpdate with two separate steps. The position is damped towards the
 * character's ground position, and the rotation is slerped towards the character's until nearly
 * equal, then copied once. FollowTarget supplies both the character and the condition for moving
 * at all.
 */
#include "player/CameraRootController.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "player/FollowTarget.h"

using platform::Quaternion;
using platform::Vector3;

void CameraRootController::LateUpdate() {
    if (!FollowTarget::IsLiving()) return;
    const platform::Transform* character = FollowTarget::Character();
    if (!character) return;
    platform::Transform& rig = transform();

    const Vector3 own = rig.position();
    const Vector3 at = character->position();
    const Vector3 target(at.x, own.y, at.z);
    rig.position(platform::Mathf::SmoothDamp(own, target, velocity, smoothTime, platform::Mathf::Infinity,
                                             platform::Time::deltaTime()));

    // Within a tenth of a degree the slerp would crawl for ever; snap once and then leave the
    // rig alone until the character turns again.
    const Quaternion mine = rig.localRotation();
    // Local rotations are compared and copied, so rig and character face the same way only while
    // their parents are turned alike.
    const Quaternion theirs = character->localRotation();
    if (Quaternion::Angle(mine, theirs) > 0.1f) {
        isDoneRotating = false;
        // The share is per frame, not per second: at 0.5 a 40 degree gap shrinks to 20, then 10.
        rig.localRotation(Quaternion::Slerp(mine, theirs, platform::Mathf::Clamp01(rotatingSpeed)));
    } else if (!isDoneRotating) {
        isDoneRotating = true;
        rig.localRotation(theirs);
    }
}

void CameraRootController::Reflect(platform::TypeBuilder<CameraRootController>& t) {
    t.Field("rotatingSpeed", &CameraRootController::rotatingSpeed)
        .Field("smoothTime", &CameraRootController::smoothTime);
    t.Check([](const CameraRootController& self, const platform::ContentCheck& c) {
        // The negated comparison makes NaN fail too.
        if (!(self.smoothTime >= 0)) c.Fail("smoothTime", "a smoothing time is 0 or more seconds");
        if (!(self.rotatingSpeed >= 0)) c.Fail("rotatingSpeed", "a share of the turn per frame is 0 or more");
    });
}

TOLVANE_REGISTER_COMPONENT(CameraRootController);
