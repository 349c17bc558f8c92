#pragma once

#include <optional>
#include <vector>

#include "level/PillarConfig.h"
#include "level/PillarSizeTypeFrequency.h"
#include "platform/math/Color.h"

namespace Tolvane {

// Configuration of the levels minLevel <= level < maxLevel. Filled by the
// content loader; the game only reads it through the properties.
struct LevelConfig {
    // Level Configuration
    int minLevel = 0;
    int maxLevel = 10;

    // Background Color Configuration
    platform::Color backgroundColor = platform::Color::white();

    // Coin Configuration
    int maxCoinsOnOneRoad = 4;

    // Road Path Scaling Speed Configuration (growth of the road's length scale per
    // second while the touch is held; one value is drawn per level)
    float minRoadPathScalingSpeed = 70.0f;
    float maxRoadPathScalingSpeed = 120.0f;

    // Pillar Size Types Configuration
    std::vector<PillarSizeTypeFrequency> listPillarSizeTypeFrequency;

    // Pillars Configuration (one entry per pillar, the finish pillar included)
    std::vector<PillarConfig> listPillarConfig;

    // Finished Pillar Configuration (carried along; course planning ignores it)
    std::optional<PillarConfig> finishedPillarConfig;

    int MinLevel() const { return minLevel; }
    int MaxLevel() const { return maxLevel; }
    const platform::Color& BackgroundColor() const { return backgroundColor; }
    int MaxCoinsOnOneRoad() const { return maxCoinsOnOneRoad; }
    float MinRoadPathScalingSpeed() const { return minRoadPathScalingSpeed; }
    float MaxRoadPathScaleSpeed() const { return maxRoadPathScalingSpeed; }
    const std::vector<PillarSizeTypeFrequency>& ListPillarSizeTypeFrequency() const {
        return listPillarSizeTypeFrequency;
    }
    const std::vector<PillarConfig>& ListPillarConfig() const { return listPillarConfig; }
    const std::optional<PillarConfig>& FinishedPillarConfig() const { return finishedPillarConfig; }
};

}  // namespace Tolvane
