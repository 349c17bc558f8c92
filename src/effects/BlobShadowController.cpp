/*
 * Keeps a shadow under its target and fades it by how far the target has dropped. Start records
 * the target's height and the material's alpha, and LateUpdate works from these two to place, turn
 * and fade the shadow.
 */
#include "effects/BlobShadowController.h"

#include "platform/content/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

using platform::Vector3;

float BlobShadowController::Strength(float drop, float fadeDepth) {
    if (drop <= 0) return 1;
    // Guards the division below; written as a negation so that a NaN depth ends here too.
    if (!(fadeDepth > 0)) return 0;
    const float u = platform::Mathf::Clamp01(drop / fadeDepth);
    // Squared, so it fades quickest at first: with a depth of 1.2, a drop of 0.3 leaves 0.5625,
    // 0.6 leaves 0.25 and 1.2 leaves 0.
    return (1 - u) * (1 - u);
}

void BlobShadowController::Start() {
    if (const platform::Transform* t = target.get()) restHeight_ = t->position().y;
    // Its own copy of the material, made before the first frame rather than at the first fall.
    if (platform::MeshRenderer* r = meshRenderer.get()) alpha_ = r->material().color().a;
    LateUpdate();
}

void BlobShadowController::LateUpdate() {
    const platform::Transform* t = target.get();
    platform::MeshRenderer* r = meshRenderer.get();
    if (!r) return;
    if (!t || !t->gameObject().activeInHierarchy()) {
        // Not final: the next update that finds the target active sets it again from the strength.
        r->enabled = false;
        return;
    }
    const Vector3 at = t->position();
    const float strength = Strength(restHeight_ - at.y, fadeDepth);
    r->enabled = strength > 0;
    platform::Transform& own = transform();
    own.position(Vector3(at.x, groundHeight, at.z));
    own.rotation(platform::Quaternion::Euler(0, t->eulerAngles().y, 0));
    platform::Color c = r->material().color();
    // Scaled from the alpha saved in Start; scaling the current one would make the fade compound
    // frame by frame.
    c.a = alpha_ * strength;
    r->material().color(c);
}

void BlobShadowController::Reflect(platform::TypeBuilder<BlobShadowController>& t) {
    t.Field("target", &BlobShadowController::target)
        .Field("meshRenderer", &BlobShadowController::meshRenderer)
        .Field("groundHeight", &BlobShadowController::groundHeight)
        .Field("fadeDepth", &BlobShadowController::fadeDepth);
    t.Check([](const BlobShadowController& self, const platform::ContentCheck& c) {
        if (!self.meshRenderer) c.Fail("meshRenderer", "a shadow needs the renderer it fades");
        if (!(self.fadeDepth > 0)) c.Fail("fadeDepth", "a fading depth is above 0");
    });
}

TOLVANE_REGISTER_COMPONENT(BlobShadowController);
