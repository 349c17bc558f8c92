/*
 * Animates one square by coroutines that write its material colour and local scale. StartFading
 * resets both and starts the endless CRFading; ScaleAndFadeOut stops that and runs
 * CRScalingAndFadingOut once. The two routines write the same colour, so they must not overlap.
 */
#include "level/CenterPillarController.h"

#include "level/CornerPosition.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/math/Color.h"

using platform::Color;
using platform::Vector3;

namespace {
Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}
}  // namespace

Vector3 CenterPillarController::GetForwardCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::forward());
}

Vector3 CenterPillarController::GetBackCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::back());
}

Vector3 CenterPillarController::GetRightCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::right());
}

Vector3 CenterPillarController::GetLeftCornerPosition() const {
    return Tolvane::CornerPosition(transform(), meshRenderer.get(), Vector3::left());
}

void CenterPillarController::StartFading() {
    // A reused square may still be spread to 5 × 5 from its last fade-out, so its scale is set
    // anew.
    transform().localScale(Vector3(1.f, 0.05f, 1.f));
    // CRFading takes its bright end from the material, so an alpha left at 0 would become the
    // pulse's start.
    if (auto* r = meshRenderer.get()) r->material().color(WithAlpha(r->material().color(), 1.f));
    StartCoroutine(CRFading());
}

platform::Routine CenterPillarController::CRFading() {
    const float fadingTime = 0.2f;
    for (;;) {
        platform::MeshRenderer* first = meshRenderer.get();
        // Read anew each round: the dimming tween is followed by one back to the start colour, 0.4
        // s for both.
        const Color start = first ? first->material().color() : Color::white();
        const Color end = WithAlpha(start, 0.7f);
        // The captured colours live in the coroutine frame and outlast the suspension; the
        // renderer is looked up again at each step.
        co_await platform::Tween(fadingTime, [&](float f) {
            if (auto* r = meshRenderer.get()) r->material().color(Color::Lerp(start, end, f));
        });
        co_await platform::Tween(fadingTime, [&](float f) {
            if (auto* r = meshRenderer.get()) r->material().color(Color::Lerp(end, start, f));
        });
    }
}

void CenterPillarController::ScaleAndFadeOut() {
    // Must come first: a pulse still running would overwrite the fading colour, and a later stop
    // would end the new routine too.
    StopAllCoroutines();
    // The pulse can be cut off anywhere between 0.7 and 1, and the fade starts from the material's
    // alpha.
    if (auto* r = meshRenderer.get()) r->material().color(WithAlpha(r->material().color(), 1.f));
    StartCoroutine(CRScalingAndFadingOut());
}

platform::Routine CenterPillarController::CRScalingAndFadingOut() {
    const float fadingTime = 0.5f;
    platform::MeshRenderer* first = meshRenderer.get();
    const Color startColor = first ? first->material().color() : Color::white();
    const Color endColor = WithAlpha(startColor, 0.f);
    const Vector3 startScale = transform().localScale();
    // Height stays as it is: from (1, 0.05, 1), halfway gives (3, 0.05, 3).
    const Vector3 endScale(5.f, startScale.y, 5.f);
    co_await platform::Tween(fadingTime, [&](float f) {
        if (auto* r = meshRenderer.get()) r->material().color(Color::Lerp(startColor, endColor, f));
        transform().localScale(Vector3::Lerp(startScale, endScale, f));
    });
}

void CenterPillarController::Reflect(platform::TypeBuilder<CenterPillarController>& t) {
    t.Field("centerPillarSizeType", &CenterPillarController::centerPillarSizeType)
        .Field("meshRenderer", &CenterPillarController::meshRenderer);
    t.Check([](const CenterPillarController& self, const platform::ContentCheck& c) {
        if (!self.meshRenderer) c.Fail("meshRenderer", "a centre square needs its mesh renderer");
        if (!platform::IsMember(self.centerPillarSizeType)) c.Fail("centerPillarSizeType", "not a size class");
    });
}

TOLVANE_REGISTER_COMPONENT(CenterPillarController);
