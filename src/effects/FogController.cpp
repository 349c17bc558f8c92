/*
 * Copies the authored fog switch and distances into the renderer's scene-wide settings once, on
 * waking; a later change to the fields is not passed on from here.
 */
#include "effects/FogController.h"

#include "platform/content/Reflect.h"
#include "platform/render/RenderWorld.h"

void FogController::Awake() {
    platform::RenderWorld::fog(fog);
    platform::RenderWorld::fogStart(fogStart);
    platform::RenderWorld::fogEnd(fogEnd);
}

void FogController::Reflect(platform::TypeBuilder<FogController>& t) {
    t.Field("fog", &FogController::fog)
        .Field("fogStart", &FogController::fogStart)
        .Field("fogEnd", &FogController::fogEnd);
    t.Check([](const FogController& self, const platform::ContentCheck& c) {
        // Written as negated comparisons so that NaN fails too. Equal distances are also refused:
        // 40 and 40 fail, 40 and 140 pass.
        if (!(self.fogStart >= 0)) c.Fail("fogStart", "a distance from the camera, 0 or more");
        if (!(self.fogEnd > self.fogStart)) c.Fail("fogEnd", "must lie beyond fogStart");
    });
}

TOLVANE_REGISTER_COMPONENT(FogController);
