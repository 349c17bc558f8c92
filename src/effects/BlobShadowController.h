#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

// A soft round shadow under an object standing on the ground (the car, a skin on show): its own
// object lies flat at `groundHeight` under the target, turned with the target's heading, and
// fades out as the target drops below the height it stood at when the shadow started, so a car
// falling off the road leaves its shadow behind, gone within `fadeDepth`. Looks only: it moves
// nothing but itself and draws no random numbers.
class BlobShadowController : public platform::Component {
public:
    platform::Ref<platform::Transform> target;
    platform::Ref<platform::MeshRenderer> meshRenderer;
    float groundHeight = 0.04f;  // world height of the shadow, just above the surface it lies on
    float fadeDepth = 1.2f;      // how far the target may drop below where it stood before the shadow is gone

    void Start() override;
    void LateUpdate() override;

    // The share of the shadow's strength left when its target has dropped `drop` below where
    // it stood (0 or less: standing).
    static float Strength(float drop, float fadeDepth);

    static void Reflect(platform::TypeBuilder<BlobShadowController>& t);

private:
    float restHeight_ = 0;
    float alpha_ = 1;
};
