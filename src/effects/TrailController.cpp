/*
 * Times how long a wheel trail stays active: OnSetup starts one wait, and its end switches the
 * object off. Each new use needs its own OnSetup call.
 */
#include "effects/TrailController.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"

void TrailController::OnSetup() { StartCoroutine(CRWaitAndDisable()); }

platform::Routine TrailController::CRWaitAndDisable() {
    const platform::TrailRenderer* trail = trailRenderer.get();
    // A trail time of 2 gives a wait of 3 seconds; without a renderer it is 1 second. The time is
    // read once, so later changes do not move the end.
    co_await platform::WaitSeconds{(trail ? trail->time : 0.f) + 1.0f};
    gameObject().SetActive(false);
}

void TrailController::Reflect(platform::TypeBuilder<TrailController>& t) {
    t.Field("trailRenderer", &TrailController::trailRenderer);
    t.Check([](const TrailController& self, const platform::ContentCheck& c) {
        if (!self.trailRenderer) c.Fail("trailRenderer", "a trail needs its trail renderer");
    });
}

TOLVANE_REGISTER_COMPONENT(TrailController);
