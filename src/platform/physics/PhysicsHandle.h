#pragma once

namespace platform {

struct PhysicsEntry;

// A component's place in the physics world. Never copied: a cloned collider or body gets its
// own place when it is first enabled.
struct PhysicsHandle {
    PhysicsEntry* entry = nullptr;

    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): copies nothing, so assigning itself is fine
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};

}  // namespace platform
