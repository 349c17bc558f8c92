#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// The scene's fog: things melt into the sky between fogStart and fogEnd units from the camera.
// The in-game scene sets it so that a new pillar starts its rise inside the haze and the course
// itself stays clear. Written into the renderer's scene-wide look when the object wakes.
class FogController : public platform::Component {
public:
    bool fog = true;
    float fogStart = 40;
    float fogEnd = 140;

    void Awake() override;

    static void Reflect(platform::TypeBuilder<FogController>& t);
};
