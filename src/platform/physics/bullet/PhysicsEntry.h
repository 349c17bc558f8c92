#pragma once
// Bullet's inline plane helpers trip g++'s flow analysis; the warning is about their code, not ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <btBulletDynamicsCommon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>
#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// One component's Bullet object: a collider standing on its own, or a body, which borrows the
// shape of the first solid collider on its object (the lender) and otherwise has an empty one.
struct PhysicsEntry {
    enum class Kind : uint8_t { Collider, Body };
    Kind kind = Kind::Collider;
    Collider* collider = nullptr;  // Kind::Collider
    Rigidbody* body = nullptr;     // Kind::Body
    GameObject* owner = nullptr;
    PhysicsEntry* lender = nullptr;  // Kind::Body

    uint32_t id = 0;  // new for each registration; 0 while not registered
    bool inWorld = false;
    // Settings the object was added with; a change means taking it out and adding it again.
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Kind::Body

    // The shape as last built.
    ColliderShape::Kind builtKind = ColliderShape::Kind::Box;
    bool built = false;
    Vector3 builtSize{};
    float builtRadius = -1;
    MeshPtr builtMesh;
    uint64_t builtMeshVersion = 0;
    Vector3 builtScale{};
    Vector3 offset{};  // shape centre from the object's origin, scaled, in the object's frame

    // Pose last handed to Bullet (static, kinematic) or written to the transform (dynamic).
    Vector3 position{};
    Quaternion rotation{};
    bool posed = false;

    float builtMass = -1;
    bool inertiaDirty = true;
};

}  // namespace platform
