#pragma once
#include <cstddef>
#include <memory>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// The physics world on Bullet. Colliders and bodies join it while enabled; it keeps their
// Bullet objects across disable and enable (pooled objects come and go without allocating) and
// frees them with the component. Only this folder sees Bullet's headers.
//
// Pairs are tested only where they can matter: never two parts of one object, never layers told to
// ignore each other, two solid colliders only when one is a dynamic body, and a pair with a
// trigger only when one of the two objects has a component with its own OnTriggerEnter.
//
// One step (Step), in this order:
//   1. settings polled from the components (kinematic flag, trigger flag, layer, shape, mass)
//   2. transforms -> Bullet for static colliders and kinematic bodies; a dynamic body whose
//      transform was set by code since the last step is teleported; velocities and forces in
//   3. stepSimulation (one substep per frame, more only for frames longer than 1/30 s)
//   4. dynamic bodies -> transforms, velocities back into the components
//   5. trigger pairs that overlap now and did not in the previous step get OnTriggerEnter, on
//      the trigger's object first, then on the other; a pair whose collider has gone inactive or
//      been destroyed meanwhile gets no further call
class BulletWorld {
public:
    // The running engine's world.
    static BulletWorld& Get();

    // From the components' OnEnable / OnDisable / destructor.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Release(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Release(Rigidbody& body);

    void Step(float dt);
    // Step 1 of the above on its own: settings and shapes up to date (Physics::Settle).
    void Settle();
    // The layer matrix changed: every object is filtered again at the next step.
    void LayersChanged();
    // The engine is going: the last collider to leave does not set up a fresh world for nobody.
    void Closing();
    // A component with OnTriggerEnter joined `go`: its objects are filtered again at the next step.
    void HearingChanged(GameObject& go);

    // Collision objects in the Bullet world now, and pairs the broadphase passed on (tests).
    std::size_t ObjectCount() const;
    std::size_t PairCount() const;

    struct Impl;

private:
    friend class Physics;
    BulletWorld();
    ~BulletWorld();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
