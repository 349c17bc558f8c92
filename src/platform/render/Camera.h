#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace platform {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 400;
    Color backgroundColor{0.55f, 0.75f, 0.9f, 1};
    bool depthTexture = false;  // the depth texture switch; the backend renders depth when set

    // The first enabled camera tagged "MainCamera", else the first enabled one.
    static Camera* main();
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Camera>& t);
};

class Light : public Component {
public:
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace platform
