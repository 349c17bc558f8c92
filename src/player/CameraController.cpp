#include "player/CameraController.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

void CameraController::Start() {
    // Only switched on: a camera that already renders depth keeps what it has.
    if (platform::Camera* camera = GetComponent<platform::Camera>(); camera && !camera->depthTexture)
        camera->depthTexture = true;
}

TOLVANE_REGISTER_COMPONENT(CameraController);
