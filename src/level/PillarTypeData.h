#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Ref.h"
#include "services/GameEnums.h"

class PillarController;

namespace Tolvane {

// The pillar templates of one surface: the finish pillar and the ordinary pillars, each of
// which carries its own size class.
struct PillarTypeData {
    Tolvane::PillarSurfaceType pillarSurfaceType = Tolvane::PillarSurfaceType::GRASS;
    platform::Ref<::PillarController> finishedPillarControl;
    std::vector<platform::Ref<::PillarController>> pillarControls;

    Tolvane::PillarSurfaceType PillarSurfaceType() const { return pillarSurfaceType; }
    ::PillarController* FinishedPillarControl() const { return finishedPillarControl.get(); }
    const std::vector<platform::Ref<::PillarController>>& PillarControls() const { return pillarControls; }

    static void Reflect(platform::TypeBuilder<PillarTypeData>& t);
};

}  // namespace Tolvane
