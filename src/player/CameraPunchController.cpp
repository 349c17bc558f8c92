/*
 * Watches the newest centre square and, when it starts to spread, plays one short camera movement.
 * LateUpdate detects the start by comparing with the square and flag kept from the last frame,
 * then advances t_ and places the camera at rest_ plus an offset sized by Shape. A negative t_
 * means no punch is running.
 */
#include "player/CameraPunchController.h"

#include <cmath>

#include "level/CenterPillarController.h"
#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

// The square root brings the peak forward: about 0.8 near f = 0.16, already down to 0.4 at f =
// 0.5. With the default 1.6 units and 0.35 seconds the camera goes about 1.28 units out, after
// some 0.06 seconds.
float CameraPunchController::Shape(float f) {
    if (f <= 0 || f >= 1) return 0;
    // In fast, out slowly: a quick dart toward the landing and an easy return.
    return std::sin(platform::Mathf::PI * std::sqrt(f)) * (1 - f);
}

void CameraPunchController::Start() { rest_ = transform().localPosition(); }

void CameraPunchController::LateUpdate() {
    // The square spreads out (wider than its resting 1) only when a road has ended on it.
    const IngameManager* level = IngameManager::Instance.get();
    CenterPillarController* square = level ? level->GetNewestCenterPillarControl() : nullptr;
    const bool spreading = square && square->transform().localScale().x > 1.f;
    // Restarts on the first spreading frame of a square, or when another square is spreading; the
    // same one still spreading does not hold the punch at its start.
    if (spreading && !(square == square_.get() && squareSpreading_)) t_ = 0;
    // Stored before the early return, so the comparison stays right while no punch runs.
    square_ = square;
    squareSpreading_ = spreading;
    if (t_ < 0) return;
    t_ += platform::Time::deltaTime();
    const float f = punchTime > 0 ? t_ / punchTime : 1.f;
    platform::Transform& t = transform();
    if (f >= 1) {
        // Put back from the stored value, so rounding cannot add up over many punches.
        t.localPosition(rest_);
        t_ = -1;
        return;
    }
    // Measured from rest_ each frame, not from the last position. The local rotation turns forward
    // into the parent's space, the one localPosition uses.
    t.localPosition(rest_ + t.localRotation() * platform::Vector3::forward() * (punchDistance * Shape(f)));
}

void CameraPunchController::Reflect(platform::TypeBuilder<CameraPunchController>& t) {
    t.Field("punchDistance", &CameraPunchController::punchDistance)
        .Field("punchTime", &CameraPunchController::punchTime);
    // Written as negated comparisons so that a NaN fails as well.
    t.Check([](const CameraPunchController& self, const platform::ContentCheck& c) {
        if (!(self.punchTime > 0)) c.Fail("punchTime", "a punch lasts more than 0 seconds");
        if (!(self.punchDistance >= 0)) c.Fail("punchDistance", "a distance is 0 or more");
    });
}

TOLVANE_REGISTER_COMPONENT(CameraPunchController);
