#include "player/RoadPathController.h"

#include "platform/content/Reflect.h"

void RoadPathController::OnSetup(float, float) {}
void RoadPathController::OnReset() {}
void RoadPathController::RotateDown() {}

void RoadPathController::Reflect(platform::TypeBuilder<RoadPathController>& t) {
    t.Field("roadPathType", &RoadPathController::roadPathType).Field("meshRenderer", &RoadPathController::meshRenderer);
    t.Check([](const RoadPathController& self, const platform::ContentCheck& c) {
        if (!self.meshRenderer) c.Fail("meshRenderer", "a road needs its mesh renderer: its length comes from it");
        const int kind = static_cast<int>(self.roadPathType);
        if (kind < 0 || kind > 1) c.Fail("roadPathType", "not a road kind");
    });
}

TOLVANE_REGISTER_COMPONENT(RoadPathController);
