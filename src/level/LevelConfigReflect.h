#pragma once
// Field tables of the level records, so the content loader can fill them. Include this before
// anything reads a LevelConfig from content: the loader finds these by argument lookup.
#include "level/LevelConfig.h"
#include "level/PillarConfig.h"
#include "level/PillarSizeTypeFrequency.h"
#include "platform/content/ReflectFwd.h"

namespace Tolvane {

// The limits the level editor accepts; content outside them is rejected at load.
struct LevelAuthoringLimits {
    static constexpr float kMinAppearanceFrequency = 0.1f;
    static constexpr float kMaxAppearanceFrequency = 1.0f;
    static constexpr int kMinCoinsOnOneRoad = 1;
    static constexpr int kMaxCoinsOnOneRoad = 20;
    static constexpr int kMinPillarDistance = 10;
    static constexpr int kMaxPillarDistance = 30;
};

void Reflect(platform::TypeBuilder<LevelConfig>& t);
void Reflect(platform::TypeBuilder<PillarConfig>& t);
void Reflect(platform::TypeBuilder<PillarSizeTypeFrequency>& t);

}  // namespace Tolvane
