/*
 * Plays a flash and a ring that grow and fade on one shared clock. Enabling the object sets the
 * clock to zero and shows the first state, LateUpdate moves it on, and Apply gives each renderer
 * its own duration and scales through Show. Awake has to read the alphas before that, since Show
 * overwrites them in the material. Each part hides itself when its time is up, and enabling the
 * object again replays both.
 */
#include "effects/PopEffectController.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

using platform::Vector3;

void PopEffectController::Awake() {
    // Each fades its own copy of the material; made when the pool makes the effect, not in play.
    if (platform::MeshRenderer* r = flash.get()) flashAlpha_ = r->material().color().a;
    if (platform::MeshRenderer* r = ring.get()) ringAlpha_ = r->material().color().a;
}

void PopEffectController::OnEnable() {
    t_ = 0;
    // Applied at once, so a reused effect does not appear for a moment as its last run left it.
    Apply();
}

// Fast out, slow to settle: most of the growth in the first frames.
void PopEffectController::Show(platform::MeshRenderer* renderer, float time, float from, float to, float alpha) {
    if (!renderer) return;
    // A time of 0 counts as already over, which hides the part and avoids dividing by zero.
    const float f = time > 0 ? platform::Mathf::Clamp01(t_ / time) : 1.f;
    // Also what turns the renderer back on when the effect is replayed.
    renderer->enabled = f < 1.f;
    if (!renderer->enabled) return;
    // Halfway through, this is already 0.75, so a scale going from 1 to 3 stands at 2.5.
    const float out = 1.f - (1.f - f) * (1.f - f);
    const float s = from + (to - from) * out;
    platform::Transform& t = renderer->transform();
    t.localScale(Vector3(s, s, s));
    platform::Color c = renderer->material().color();
    // Falls evenly from the alpha saved in Awake, not from the current one: halfway, half of it is
    // left.
    c.a = alpha * (1.f - f);
    renderer->material().color(c);
}

void PopEffectController::Apply() {
    Show(flash.get(), flashTime, flashFromScale, flashToScale, flashAlpha_);
    Show(ring.get(), ringTime, ringFromScale, ringToScale, ringAlpha_);
}

void PopEffectController::LateUpdate() {
    // The clock runs on after both parts are done; the clamp in Show keeps them hidden.
    t_ += platform::Time::deltaTime();
    Apply();
}

void PopEffectController::Reflect(platform::TypeBuilder<PopEffectController>& t) {
    t.Field("flash", &PopEffectController::flash)
        .Field("ring", &PopEffectController::ring)
        .Field("flashTime", &PopEffectController::flashTime)
        .Field("flashFromScale", &PopEffectController::flashFromScale)
        .Field("flashToScale", &PopEffectController::flashToScale)
        .Field("ringTime", &PopEffectController::ringTime)
        .Field("ringFromScale", &PopEffectController::ringFromScale)
        .Field("ringToScale", &PopEffectController::ringToScale);
    t.Check([](const PopEffectController& self, const platform::ContentCheck& c) {
        // The negated test refuses NaN as well as negative times; 0 passes and leaves that part
        // unseen.
        for (auto [name, v] : {std::pair{"flashTime", self.flashTime}, std::pair{"ringTime", self.ringTime}})
            if (!(v >= 0)) c.Fail(name, "a time is 0 or more seconds");
    });
}

TOLVANE_REGISTER_COMPONENT(PopEffectController);
