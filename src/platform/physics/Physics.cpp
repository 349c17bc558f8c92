/*
 * Forwards the static physics calls to the current BulletWorld and keeps the table of ignored
 * layer pairs.
 */
#include "platform/physics/Physics.h"

#include "platform/core/FrameLoop.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform {

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    const int la = Layer(a), lb = Layer(b);
    if (GetIgnoreLayerCollision(la, lb) == ignore) return;
    uint32_t* ignored = current().ignore_;
    if (ignore) {
        // Both rows are written because the getter reads only its first argument's row.
        ignored[la] |= 1u << lb;
        ignored[lb] |= 1u << la;
    } else {
        ignored[la] &= ~(1u << lb);
        ignored[lb] &= ~(1u << la);
    }
    // Marks registered entries stale, so the next Settle re-adds them and their pairs are filtered
    // afresh.
    BulletWorld::Get().LayersChanged();
}

void Physics::HearingChanged(GameObject& go) {
    if (Physics* p = currentOrNull()) p->world_.HearingChanged(go);
}

void Physics::Simulate(float dt) { BulletWorld::Get().Step(dt); }

void Physics::Settle() { BulletWorld::Get().Settle(); }

void Physics::Install() {
    auto& hook = FrameLoop::hooks().stepPhysics;
    // A hook already set is kept.
    if (!hook) hook = [](float dt) { Simulate(dt); };
}

}  // namespace platform
