#pragma once

#include "services/GameEnums.h"

namespace Tolvane {

// The rule for one pillar of a level: its direction from the previous pillar and
// the range of the distance between their centres (min inclusive, max exclusive).
struct PillarConfig {
    // The type is qualified because the property below reuses its name.
    Tolvane::PillarDirection pillarDirection = Tolvane::PillarDirection::FORWARD;
    int minPillarDistance = 10;
    int maxPillarDistance = 15;

    Tolvane::PillarDirection PillarDirection() const { return pillarDirection; }
    int MinPillarDistance() const { return minPillarDistance; }
    int MaxPillarDistance() const { return maxPillarDistance; }
};

}  // namespace Tolvane
