/*
 * Brings the pillar to height 0 through a coroutine that moves it once a frame, x and z unchanged.
 */
#include "level/FinishedPillarController.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Vector3.h"

using platform::Vector3;

void FinishedPillarController::MoveUp() { StartCoroutine(CRMovingUp()); }

platform::Routine FinishedPillarController::CRMovingUp() {
    // Read once: taking the current position each frame would bend the even motion.
    const Vector3 start = transform().position();
    const Vector3 end(start.x, 0.f, start.z);
    const float movingTime = 0.5f;
    float t = 0;
    while (t < movingTime) {
        // Time is added before the move, so the last step has a ratio of at least 1.
        t += platform::Time::deltaTime();
        transform().position(Vector3::Lerp(start, end, t / movingTime));
        co_await platform::NextFrame{};
    }
}

void FinishedPillarController::Reflect(platform::TypeBuilder<FinishedPillarController>&) {}

TOLVANE_REGISTER_COMPONENT(FinishedPillarController);
