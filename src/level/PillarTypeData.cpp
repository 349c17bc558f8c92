#include "level/PillarTypeData.h"

#include "level/PillarController.h"
#include "platform/content/Reflect.h"

namespace Tolvane {

// Checks that need the templates themselves run on the pool manager, after references resolve.
void PillarTypeData::Reflect(platform::TypeBuilder<PillarTypeData>& t) {
    t.Field("pillarSurfaceType", &PillarTypeData::pillarSurfaceType)
        .Field("finishedPillarControl", &PillarTypeData::finishedPillarControl)
        .Field("pillarControls", &PillarTypeData::pillarControls);
}

}  // namespace Tolvane
