#pragma once

#include "services/GameEnums.h"

namespace Tolvane {

// One planned pillar of the course. Written only through the setters so the
// planner is the single place that decides a pillar's placement.
class PillarCreationData {
public:
    Tolvane::PillarDirection PillarDirection() const { return pillarDirection; }
    float PillarDistance() const { return pillarDistance; }

    void SetPillarDirection(Tolvane::PillarDirection value) { pillarDirection = value; }
    void SetPillarDistance(float value) { pillarDistance = value; }

private:
    Tolvane::PillarDirection pillarDirection = Tolvane::PillarDirection::FORWARD;
    // A whole number of length units, kept as a float for the placement maths.
    float pillarDistance = 0.0f;
};

}  // namespace Tolvane
