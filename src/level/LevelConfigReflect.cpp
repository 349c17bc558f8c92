/*
 * Ties the fields of the three level records to their names in content and gives each record a
 * check, so that bad level data is reported under the field it sits in. PillarConfig and
 * PillarSizeTypeFrequency judge one list entry at a time, while the LevelConfig check judges what
 * must hold between its own fields and across the whole pillar list. The numeric bounds come from
 * LevelAuthoringLimits, and the messages print the same constants, so a changed limit shows up in
 * both.
 */
#include "level/LevelConfigReflect.h"

#include <string>

#include "platform/content/Reflect.h"

namespace Tolvane {

namespace {
std::string Num(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    // By now 1.000000 has become "1." and drops the point to read 1.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void Reflect(platform::TypeBuilder<PillarConfig>& t) {
    using L = LevelAuthoringLimits;
    t.Field("pillarDirection", &PillarConfig::pillarDirection)
        .Field("minPillarDistance", &PillarConfig::minPillarDistance)
        .Field("maxPillarDistance", &PillarConfig::maxPillarDistance);
    t.Check([](const PillarConfig& self, const platform::ContentCheck& c) {
        if (!platform::IsMember(self.pillarDirection)) c.Fail("pillarDirection", "not a direction");
        // Both ends go through one test, each under its own field name. The limits themselves
        // pass: 10 and 30 are accepted, 9 and 31 are not.
        for (auto [name, v] : {std::pair{"minPillarDistance", self.minPillarDistance},
                               std::pair{"maxPillarDistance", self.maxPillarDistance}})
            if (v < L::kMinPillarDistance || v > L::kMaxPillarDistance)
                c.Fail(name, "must lie from " + std::to_string(L::kMinPillarDistance) + " to " +
                                 std::to_string(L::kMaxPillarDistance) + ", got " + std::to_string(v));
        // Needed beside the limits: 25 as minimum and 12 as maximum each lie within them, yet form
        // no range.
        if (self.minPillarDistance > self.maxPillarDistance) c.Fail("minPillarDistance", "is above maxPillarDistance");
    });
}

void Reflect(platform::TypeBuilder<PillarSizeTypeFrequency>& t) {
    using L = LevelAuthoringLimits;
    t.Field("pillarSizeType", &PillarSizeTypeFrequency::pillarSizeType)
        .Field("appearanceFrequency", &PillarSizeTypeFrequency::appearanceFrequency);
    t.Check([](const PillarSizeTypeFrequency& self, const platform::ContentCheck& c) {
        if (!platform::IsMember(self.pillarSizeType)) c.Fail("pillarSizeType", "not a size class");
        // Written so that NaN fails too.
        if (!(self.appearanceFrequency >= L::kMinAppearanceFrequency &&
              self.appearanceFrequency <= L::kMaxAppearanceFrequency))
            c.Fail("appearanceFrequency", "must lie from " + Num(L::kMinAppearanceFrequency) + " to " +
                                              Num(L::kMaxAppearanceFrequency) + ", got " +
                                              Num(self.appearanceFrequency));
    });
}

void Reflect(platform::TypeBuilder<LevelConfig>& t) {
    using L = LevelAuthoringLimits;
    t.Field("minLevel", &LevelConfig::minLevel)
        .Field("maxLevel", &LevelConfig::maxLevel)
        .Field("backgroundColor", &LevelConfig::backgroundColor)
        .Field("maxCoinsOnOneRoad", &LevelConfig::maxCoinsOnOneRoad)
        .Field("minRoadPathScalingSpeed", &LevelConfig::minRoadPathScalingSpeed)
        .Field("maxRoadPathScalingSpeed", &LevelConfig::maxRoadPathScalingSpeed)
        .Field("listPillarSizeTypeFrequency", &LevelConfig::listPillarSizeTypeFrequency)
        .Field("listPillarConfig", &LevelConfig::listPillarConfig)
        .Field("finishedPillarConfig", &LevelConfig::finishedPillarConfig);
    t.Check([](const LevelConfig& self, const platform::ContentCheck& c) {
        if (self.minLevel > self.maxLevel) c.Fail("minLevel", "is above maxLevel");
        if (self.maxCoinsOnOneRoad < L::kMinCoinsOnOneRoad || self.maxCoinsOnOneRoad > L::kMaxCoinsOnOneRoad)
            c.Fail("maxCoinsOnOneRoad", "must lie from " + std::to_string(L::kMinCoinsOnOneRoad) + " to " +
                                            std::to_string(L::kMaxCoinsOnOneRoad));
        // Negated so that NaN at either end fails, since a comparison with NaN is false. Equal
        // speeds pass.
        if (!(self.minRoadPathScalingSpeed <= self.maxRoadPathScalingSpeed))
            c.Fail("minRoadPathScalingSpeed", "is above maxRoadPathScalingSpeed");
        // Zero passes. With the ordering above, a record that meets both tests cannot have a
        // negative upper speed either.
        if (!(self.minRoadPathScalingSpeed >= 0))
            c.Fail("minRoadPathScalingSpeed", "a road cannot grow at a negative speed");
        // The planner picks the first pillar from a FORWARD entry and would draw forever without one.
        if (!self.listPillarConfig.empty()) {
            bool anyForward = false;
            // The position does not matter: RIGHT, RIGHT, FORWARD passes.
            for (const PillarConfig& p : self.listPillarConfig)
                anyForward = anyForward || p.pillarDirection == PillarDirection::FORWARD;
            if (!anyForward)
                c.Fail("listPillarConfig",
                       "needs at least one FORWARD entry: the first pillar of a level goes forward");
        }
    });
}

}  // namespace Tolvane
