/*
 * Takes kTurnSpeed times the frame's duration off the yaw, so the turning rate doesn't depend on
 * frame rate.
 */
#include "player/CameraRotator.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void CameraRotator::Update() {
    platform::Transform& t = transform();
    t.eulerAngles(t.eulerAngles() + platform::Vector3(0, -kTurnSpeed * platform::Time::deltaTime(), 0));
}

TOLVANE_REGISTER_COMPONENT(CameraRotator);
