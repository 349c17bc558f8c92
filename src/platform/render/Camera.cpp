/*
 * Cameras and lights put themselves in RenderWorld's lists on enable and take themselves out on
 * disable. Camera::main() searches the camera list, so a disabled camera is not found even when it
 * carries the tag.
 */
#include "platform/render/Camera.h"

#include "platform/content/Reflect.h"
#include "platform/render/RenderWorld.h"

namespace platform {

Camera* Camera::main() {
    auto& cams = RenderWorld::cameras();
    for (Camera* c : cams)
        if (c->CompareTag("MainCamera")) return c;
    // With no tagged camera the front of the list stands in. An empty list gives null, so callers
    // must check the result.
    return cams.empty() ? nullptr : cams.front();
}

void Camera::OnEnable() { RenderWorld::Add(RenderWorld::cameras(), this); }
void Camera::OnDisable() { RenderWorld::Remove(RenderWorld::cameras(), this); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depthTexture", &Camera::depthTexture);
}

void Light::OnEnable() { RenderWorld::Add(RenderWorld::lights(), this); }
void Light::OnDisable() { RenderWorld::Remove(RenderWorld::lights(), this); }

void Light::Reflect(TypeBuilder<Light>& t) { t.Field("color", &Light::color).Field("intensity", &Light::intensity); }

TOLVANE_REGISTER_COMPONENT(Camera);
TOLVANE_REGISTER_COMPONENT(Light);

}  // namespace platform
