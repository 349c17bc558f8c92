#pragma once
#include <vector>

#include "level/PillarTypeData.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshRenderer;
}

// The "Home" scene's manager: at start it shows the home view and dresses the display, the car
// in the selected skin on the medium pillar of the environment in use.
class HomeManager : public platform::Component {
public:
    // The engine's renderer carries its mesh, so "filter" and "render" may be one renderer.
    platform::Ref<platform::MeshRenderer> characterMeshRender;
    platform::Ref<platform::MeshRenderer> characterMeshFilter;
    platform::Ref<platform::MeshRenderer> mediumPillarMeshRender;
    platform::Ref<platform::MeshRenderer> mediumPillarMeshFilter;
    std::vector<Tolvane::PillarTypeData> pillarTypeDatas;

    void Start() override;
    static void Reflect(platform::TypeBuilder<HomeManager>& t);
};
