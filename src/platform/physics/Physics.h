#pragma once
#include <cstdint>

#include "platform/core/Current.h"
#include "platform/math/Vector3.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform {

class GameObject;

// World-wide physics settings and the step; one world per engine.
//
// The world steps once per frame, before the starts and updates (FrameLoop::Frame, step 2), by the
// frame's scaled time: no fixed-rate catch-up, so a headless run at a fixed frame time is
// reproducible frame for frame. A frame longer than 1/30 s is cut into equal substeps so that
// a hitch does not blow the solver up; a paused frame does not step. The world installs itself
// into FrameLoop::hooks().stepPhysics when the first collider or body is enabled (Install does the
// same by hand), and starts afresh (same object order, same results) whenever it empties.
class Physics : public Current<Physics> {
public:
    static constexpr int kLayerCount = 32;

    static Vector3 gravity() { return current().gravity_; }
    static void gravity(const Vector3& g) { current().gravity_ = g; }

    // Colliders on layers a and b stop touching (and stop meeting in triggers) from the next
    // step on. Layers are GameObject::layer, 0 to 31.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b) { return (current().ignore_[Layer(a)] >> Layer(b)) & 1u; }

    // One step of `dt` seconds: bodies move, then trigger entries are delivered.
    static void Simulate(float dt);
    // Brings the world's objects up to their components' settings and shapes now rather than at
    // the next step (which would do the same).
    static void Settle();
    // Puts Simulate into the frame loop unless something already sits there.
    static void Install();

    // A component with OnTriggerEnter joined `go`: its colliders are filtered again.
    static void HearingChanged(GameObject& go);

    static int Layer(int layer) { return static_cast<int>(static_cast<unsigned>(layer) % kLayerCount); }

private:
    friend class Engine;
    friend class BulletWorld;
    Physics() = default;

    Vector3 gravity_{0, -9.81f, 0};
    uint32_t ignore_[kLayerCount] = {};
    BulletWorld world_;
};

}  // namespace platform
