#pragma once
#include "level/GameEnums.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

// The road the player grows and lays. For now only what the pools and the content need: the
// kind of road and its mesh. Growing, laying, the verdict and the fall come with the road's
// own behaviour; until then the level controller's calls below have no effect.
class RoadPathController : public platform::Component {
public:
    Tolvane::RoadPathType roadPathType = Tolvane::RoadPathType::FORWARD_ROAD_PATH;
    platform::Ref<platform::MeshRenderer> meshRenderer;

    Tolvane::RoadPathType RoadPathType() const { return roadPathType; }

    // Not built yet: no effect.
    void OnSetup(float growingSpeed, float enableTouchDelay);
    void OnReset();
    void RotateDown();

    static void Reflect(platform::TypeBuilder<RoadPathController>& t);
};
