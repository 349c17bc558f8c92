#pragma once
#include "platform/core/Component.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsHandle.h"

namespace platform {

class Rigidbody;

// A shape on an object. Without a Rigidbody on the same object it is static: it goes where the
// transform puts it each step (game code moves such objects directly). With one, the first solid
// collider of the object is the body's shape.
//
// A trigger does not push anything; when another collider starts to overlap it, every component
// on both objects gets OnTriggerEnter(other) once, after the physics step of that frame. Any two
// colliders can meet in a trigger, with or without bodies; layers (Physics::IgnoreLayerCollision)
// keep the unwanted ones out. Two solid colliders touch only when one has a dynamic body.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The Rigidbody on this object, if any.
    Rigidbody* attachedRigidbody() const;

    // The shape to build now; read before every physics step, so fields may change at any time.
    virtual ColliderShape Describe() const = 0;

    void OnEnable() final;
    void OnDisable() final;
    ~Collider() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

private:
    friend class BulletWorld;
    PhysicsHandle handle_;
};

}  // namespace platform
