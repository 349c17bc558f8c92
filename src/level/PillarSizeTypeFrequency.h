#pragma once

#include "services/GameEnums.h"

namespace Tolvane {

// One size class a level's pillars can take, with the value the size draw
// compares against a random number.
struct PillarSizeTypeFrequency {
    // The type is qualified because the property below reuses its name.
    Tolvane::PillarSizeType pillarSizeType = Tolvane::PillarSizeType::SMALL;
    float appearanceFrequency = 0.5f;

    Tolvane::PillarSizeType PillarSizeType() const { return pillarSizeType; }
    float AppearanceFrequency() const { return appearanceFrequency; }
};

}  // namespace Tolvane
