#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform {

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    const int la = Layer(a), lb = Layer(b);
    if (GetIgnoreLayerCollision(la, lb) == ignore) return;
    if (ignore) {
        ignore_[la] |= 1u << lb;
        ignore_[lb] |= 1u << la;
    } else {
        ignore_[la] &= ~(1u << lb);
        ignore_[lb] &= ~(1u << la);
    }
    BulletWorld::Get().LayersChanged();
}

void Physics::Simulate(float dt) { BulletWorld::Get().Step(dt); }

void Physics::Install() {
    auto& hook = Engine::hooks().stepPhysics;
    if (!hook) hook = [](float dt) { Simulate(dt); };
}

void Physics::ResetSettings() {
    gravity_ = {0, -9.81f, 0};
    bool changed = false;
    for (uint32_t& row : ignore_) {
        changed = changed || row != 0;
        row = 0;
    }
    if (changed) BulletWorld::Get().LayersChanged();
}

}  // namespace platform
