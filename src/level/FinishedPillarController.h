#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

// A quicker rise of its own on the finish pillar. The level flow does not use it: the finish
// pillar rises through the ordinary pillar routine like every other pillar.
class FinishedPillarController : public platform::Component {
public:
    void MoveUp();
    // Linear, no easing, to height 0 in 0.5 s.
    platform::Routine CRMovingUp();

    static void Reflect(platform::TypeBuilder<FinishedPillarController>& t);
};
