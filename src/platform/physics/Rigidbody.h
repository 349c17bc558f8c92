#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace platform {

// Lets the physics world move its object. Dynamic (the default): gravity, forces and contacts
// move it, and after each step its pose is written to the transform; setting the transform from
// code teleports it. Kinematic: it goes where the transform (or MovePosition) puts it and pushes
// dynamic bodies out of the way, but nothing moves it. One Rigidbody per object; its shape is the
// first solid collider of the object (none: it falls but touches nothing).
//
// Velocities and forces are kept here and handed to the world at the next step, so they can be
// set while the object is inactive, and read back at once.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;             // share of the velocity lost per second, 0 to 1
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    bool isKinematic() const { return isKinematic_; }
    // Becoming kinematic stops the body: velocities and pending forces are zeroed.
    void isKinematic(bool kinematic);

    // World units per second. Ignored (and read as zero) while kinematic.
    Vector3 velocity() const { return velocity_; }
    void velocity(const Vector3& v);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void angularVelocity(const Vector3& w);

    // Force adds a push for the next step only (call it every frame for a lasting one); Impulse
    // and VelocityChange change the velocity now. Ignored while kinematic.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // The same for turning. Force and Impulse go through the shape's inertia, so they show in
    // angularVelocity() after the next step; VelocityChange shows at once.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Puts the body there at the next step. A kinematic body sweeps there and pushes dynamic ones
    // on its way; a dynamic one is teleported.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    // Where the body is: its transform (written back after every step while dynamic).
    Vector3 position() const;
    Quaternion rotation() const;

    bool freezeRotation() const { return HasAll(constraints, RigidbodyConstraints::FreezeRotation); }
    void freezeRotation(bool freeze);

    void OnEnable() final;
    void OnDisable() final;
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class BulletWorld;
    bool isKinematic_ = false;
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    // Handed to the world at the next step, then cleared.
    Vector3 force_{};
    Vector3 torque_{};
    Vector3 torqueImpulse_{};
    Vector3 movePosition_{};
    Quaternion moveRotation_{};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    PhysicsHandle handle_;
};

}  // namespace platform
