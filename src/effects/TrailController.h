#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"

// One wheel trail from the pool. The car attaches it to a wheel anchor, activates it and calls
// OnSetup; the trail switches itself off once its last point has faded (trail time + 1 s),
// whether or not the car has let go of it.
class TrailController : public platform::Component {
public:
    platform::Ref<platform::TrailRenderer> trailRenderer;

    void OnSetup();
    platform::Routine CRWaitAndDisable();

    static void Reflect(platform::TypeBuilder<TrailController>& t);
};
