#include "screens/SkinRowNudge.h"

#include <cmath>
#include <numbers>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void SkinRowNudge::Start() {
    if (shown) return;
    shown = true;
    origin_ = transform().position();
    // Sideways as the view sees it: however the camera looks along the row, the row appears to
    // slide across the screen rather than toward it.
    side_ = transform().right();
    elapsed_ = 0;
    active_ = true;
}

void SkinRowNudge::Update() {
    if (!active_) return;
    elapsed_ += platform::Time::deltaTime();
    const float u = (elapsed_ - delay) / duration;
    if (u <= 0) return;
    if (u >= 1) {
        Finish();
        return;
    }
    // Out and back in one smooth hump, eased at both ends.
    const float hump = std::sin(std::numbers::pi_v<float> * u);
    transform().position(origin_ + side_ * (distance * hump * hump));
}

void SkinRowNudge::OnDisable() {
    if (active_) Finish();
}

void SkinRowNudge::Finish() {
    transform().position(origin_);
    active_ = false;
}

void SkinRowNudge::Reflect(platform::TypeBuilder<SkinRowNudge>& t) {
    t.Field("distance", &SkinRowNudge::distance)
        .Field("delay", &SkinRowNudge::delay)
        .Field("duration", &SkinRowNudge::duration);
    t.Check([](const SkinRowNudge& self, const platform::ContentCheck& c) {
        if (!(self.delay >= 0)) c.Fail("delay", "must be 0 or more");
        if (!(self.duration > 0)) c.Fail("duration", "must be more than 0");
    });
}

TOLVANE_REGISTER_COMPONENT(SkinRowNudge);
