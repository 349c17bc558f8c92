#pragma once
#include "platform/core/Component.h"

// Sits on a camera and switches on the camera's depth texture before the first frame.
class CameraController : public platform::Component {
public:
    void Start() override;
};
