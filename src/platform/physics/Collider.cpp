/*
 * Ties a collider's life to the physics world: enabling enlists it, disabling delists it but keeps
 * its entry, and destruction frees that entry.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const { return GetComponent<Rigidbody>(); }

void Collider::OnEnable() { BulletWorld::Get().Register(*this); }

void Collider::OnDisable() { BulletWorld::Get().Unregister(*this); }

Collider::~Collider() { BulletWorld::Get().Release(*this); }

}  // namespace platform
