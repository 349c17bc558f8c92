/*
 * Holds a body's motion state between physics steps and feeds it to the world. Setters and forces
 * change only the fields here; BulletWorld reads them when it prepares a step, then writes the
 * resulting velocities back and clears the pending forces. While the body is kinematic, velocity
 * and force calls are dropped, but move requests are still kept. Enabling, disabling and
 * destruction manage the body's entry in the world.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/content/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform {

// Combinations without a name of their own, such as X and Y position together (3), give nullptr,
// so callers must check.
const char* ToString(RigidbodyConstraints c) {
    switch (c) {
        case RigidbodyConstraints::None: return "None";
        case RigidbodyConstraints::FreezePositionX: return "FreezePositionX";
        case RigidbodyConstraints::FreezePositionY: return "FreezePositionY";
        case RigidbodyConstraints::FreezePositionZ: return "FreezePositionZ";
        case RigidbodyConstraints::FreezeRotationX: return "FreezeRotationX";
        case RigidbodyConstraints::FreezeRotationY: return "FreezeRotationY";
        case RigidbodyConstraints::FreezeRotationZ: return "FreezeRotationZ";
        case RigidbodyConstraints::FreezePosition: return "FreezePosition";
        case RigidbodyConstraints::FreezeRotation: return "FreezeRotation";
        case RigidbodyConstraints::FreezeAll: return "FreezeAll";
    }
    return nullptr;
}

void Rigidbody::isKinematic(bool kinematic) {
    if (kinematic) {
        velocity_ = angularVelocity_ = Vector3::zero();
        force_ = torque_ = torqueImpulse_ = Vector3::zero();
    }
    // The world notices the new value at its next settle, by comparing it with its entry, and
    // re-adds the body then.
    isKinematic_ = kinematic;
}

void Rigidbody::velocity(const Vector3& v) {
    if (!isKinematic_) velocity_ = v;
}

void Rigidbody::angularVelocity(const Vector3& w) {
    if (!isKinematic_) angularVelocity_ = w;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        // Calls add up until the step, and the sum is applied again in each substep because Bullet
        // clears forces after every one.
        case ForceMode::Force: force_ += force; break;
        // An impulse of 10 on a mass of 2 adds 5 to the velocity. A mass of zero or less counts as
        // 1 here, which avoids dividing by zero.
        case ForceMode::Impulse: velocity_ += force / (mass > 0 ? mass : 1); break;
        case ForceMode::VelocityChange: velocity_ += force; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        // Kept apart from torque_ because it is applied once per step, not once per substep, and
        // needs the inertia that the Bullet body holds.
        case ForceMode::Impulse: torqueImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocity_ += torque; break;
    }
}

// A later call before the step replaces the earlier one. The flag marks a request as pending,
// since any position, the origin included, is a valid target.
void Rigidbody::MovePosition(const Vector3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

Vector3 Rigidbody::position() const { return transform().position(); }

Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::freezeRotation(bool freeze) {
    // The three rotation bits, 56 together. Freezing turns 2 into 58; unfreezing clears all three,
    // even one set on its own, and leaves the position bits alone.
    const int bits = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    const int now = static_cast<int>(constraints);
    constraints = static_cast<RigidbodyConstraints>(freeze ? (now | bits) : (now & ~bits));
}

void Rigidbody::OnEnable() { BulletWorld::Get().Register(*this); }

void Rigidbody::OnDisable() { BulletWorld::Get().Unregister(*this); }

Rigidbody::~Rigidbody() { BulletWorld::Get().Release(*this); }

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints)
        .Check([](const Rigidbody& self, const ContentCheck& c) {
            // Written as a negated test so that a NaN mass fails too.
            if (!(self.mass > 0)) c.Fail("mass", "must be greater than 0");
            if (self.drag < 0) c.Fail("drag", "must not be negative");
            if (self.angularDrag < 0) c.Fail("angularDrag", "must not be negative");
        });
}

TOLVANE_REGISTER_COMPONENT(Rigidbody);

}  // namespace platform
