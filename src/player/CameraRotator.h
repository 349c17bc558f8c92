#pragma once
#include "platform/core/Component.h"

// Turns its object slowly and endlessly about the world's vertical axis, its yaw decreasing.
class CameraRotator : public platform::Component {
public:
    // Degrees per second.
    static constexpr float kTurnSpeed = 10.f;

    void Update() override;
};
