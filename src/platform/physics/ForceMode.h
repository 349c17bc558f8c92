#pragma once

namespace platform {

// How Rigidbody::AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,           // a push over the next physics step, scaled by mass (or inertia)
    Impulse,         // an instant kick, scaled by mass (or inertia)
    VelocityChange,  // an instant kick that ignores mass
};

}  // namespace platform
