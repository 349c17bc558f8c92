#pragma once

namespace platform {

struct PhysicsEntry;

// A component's place in the physics world. Never copied: a cloned collider or body gets its
// own place when it is first enabled.
struct PhysicsHandle {
    PhysicsEntry* entry = nullptr;

    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};

}  // namespace platform
