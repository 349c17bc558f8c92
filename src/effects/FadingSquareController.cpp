/*
 * Plays the spread and fade of one pooled square. The run takes its starting scale and colour from
 * the square itself, so putting both back at the end is what makes the next run start right.
 */
#include "effects/FadingSquareController.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/math/Color.h"

using platform::Color;
using platform::Vector3;

void FadingSquareController::ScaleAndFadeOut() {
    // A run still going is stopped first, so that two never write the same scale and colour.
    StopAllCoroutines();
    StartCoroutine(CRScalingAndFadingOut());
}

platform::Routine FadingSquareController::CRScalingAndFadingOut() {
    const float fadingTime = 0.5f;
    platform::MeshRenderer* first = meshRenderer.get();
    // Without a renderer, white stands in, and the square still spreads and switches itself off.
    const Color startColor = first ? first->material().color() : Color::white();
    Color endColor = startColor;
    endColor.a = 0;
    const Vector3 startScale = transform().localScale();
    // Only x and z spread. From a width of 1, the square is 1.25 wide halfway, at half its alpha.
    const Vector3 endScale(1.5f, startScale.y, 1.5f);
    co_await platform::Tween(fadingTime, [&](float f) {
        if (auto* r = meshRenderer.get()) r->material().color(Color::Lerp(startColor, endColor, f));
        transform().localScale(Vector3::Lerp(startScale, endScale, f));
    });
    transform().localScale(startScale);
    if (auto* r = meshRenderer.get()) r->material().color(startColor);
    // Comes last, because it frees the square for the pool, which must find the look restored.
    gameObject().SetActive(false);
}

void FadingSquareController::Reflect(platform::TypeBuilder<FadingSquareController>& t) {
    t.Field("fadingSquareSizeType", &FadingSquareController::fadingSquareSizeType)
        .Field("meshRenderer", &FadingSquareController::meshRenderer);
    t.Check([](const FadingSquareController& self, const platform::ContentCheck& c) {
        if (!self.meshRenderer) c.Fail("meshRenderer", "a fading square needs its mesh renderer");
        if (!platform::IsMember(self.fadingSquareSizeType)) c.Fail("fadingSquareSizeType", "not a size class");
    });
}

TOLVANE_REGISTER_COMPONENT(FadingSquareController);
