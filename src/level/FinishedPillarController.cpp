/*
 * Raises the object to height 0 with a coroutine that MoveUp starts and that rewrites the position
 * at each tween step.
 */
#include "level/FinishedPillarController.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/math/Vector3.h"

using platform::Vector3;

void FinishedPillarController::MoveUp() { StartCoroutine(CRMovingUp()); }

platform::Routine FinishedPillarController::CRMovingUp() {
    const Vector3 start = transform().position();
    // Only the height changes: from (3, -20, 7), halfway is (3, -10, 7).
    const Vector3 end(start.x, 0.f, start.z);
    const float movingTime = 0.5f;
    co_await platform::Tween(movingTime, [&](float f) { transform().position(Vector3::Lerp(start, end, f)); });
}

void FinishedPillarController::Reflect(platform::TypeBuilder<FinishedPillarController>&) {}

TOLVANE_REGISTER_COMPONENT(FinishedPillarController);
