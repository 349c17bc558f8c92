/*
 * Compares what the level configs can ask for with the templates the scene's pools hold, and
 * reports each gap through the content check. It first finds the two managers, then marks the
 * pillar sizes the configs can draw and remembers which field asked for each. The needed pillars,
 * centre squares and fading squares are all derived from those marks, so the marking loop has to
 * run before them. A missing pool manager ends the check early, while a missing effect manager
 * skips just the fading squares.
 */
#include "level/CourseContentCheck.h"

#include <array>
#include <string>

#include "effects/EffectManager.h"
#include "effects/FadingSquareController.h"
#include "level/CenterPillarController.h"
#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "level/PoolManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"

namespace Tolvane {

namespace {

constexpr int kSizes = platform::MemberCount<PillarSizeType>();
constexpr int kSurfaces = platform::MemberCount<PillarSurfaceType>();
// One index s stands for the same size in all three enumerations below. The assertion compares the
// counts alone, so a reordered member would not be caught here.
static_assert(kSizes == platform::MemberCount<CenterPillarSizeType>() &&
                  kSizes == platform::MemberCount<FadingSquareSizeType>(),
              "the size enumerations map one to one");

// Also names centre and fading square sizes, which works because the three enumerations share
// their values and names.
const char* SizeName(int s) { return ToString(static_cast<PillarSizeType>(s)); }

}  // namespace

// For every surface the player can choose: a finish pillar, the NORMAL first pillar and every
// size a config can draw (an empty size list draws SMALL); the centre squares those draws map
// to, plus MEDIUM for the finish pillar; fading squares for every pillar in use, finish pillars
// included.
void CheckCourseContent(const IngameManager& self, const platform::ContentCheck& c) {
    const platform::Scene* scene = self.gameObject().scene();
    if (!scene) return;
    const PoolManager* pools = nullptr;
    const EffectManager* effects = nullptr;
    // The first manager of each kind in scene order is the one checked.
    for (const auto& object : scene->objects()) {
        if (!pools) pools = object->GetComponent<PoolManager>();
        if (!effects) effects = object->GetComponent<EffectManager>();
    }
    if (!pools) return;

    // Sizes the draw can give, with the field that asks for each (for the message).
    std::array<bool, kSizes> drawn{};
    // Filled just where drawn is true, so a size needed for another reason must name a different
    // field.
    std::array<std::string, kSizes> askedBy;
    for (size_t i = 0; i < self.listLevelConfig.size(); ++i) {
        const LevelConfig& config = self.listLevelConfig[i];
        const std::string at = "listLevelConfig[" + std::to_string(i) + "].listPillarSizeTypeFrequency";
        // The last pillar of a course is the finish pillar, which ignores the drawn size. One
        // entry therefore never uses the SMALL fallback, while two entries use it once.
        if (config.listPillarConfig.size() >= 2 && config.listPillarSizeTypeFrequency.empty() && !drawn[0]) {
            drawn[0] = true;
            askedBy[0] = at;
        }
        for (size_t k = 0; k < config.listPillarSizeTypeFrequency.size(); ++k) {
            const PillarSizeType size = config.listPillarSizeTypeFrequency[k].pillarSizeType;
            // The value is used as an array index below, so one outside the enumeration must not
            // get through.
            if (!platform::IsMember(size)) continue;
            const int s = static_cast<int>(size);
            // The first entry to ask for a size is kept, for example
            // listLevelConfig[0].listPillarSizeTypeFrequency[2], even if later levels ask for it
            // too.
            if (drawn[s]) continue;
            drawn[s] = true;
            askedBy[s] = at + "[" + std::to_string(k) + "]";
        }
    }
    const std::string poolsName = "the pools (" + pools->gameObject().name + ")";

    for (int surfaceValue = 0; surfaceValue < kSurfaces; ++surfaceValue) {
        const auto surface = static_cast<PillarSurfaceType>(surfaceValue);
        const std::string surfaceName = ToString(surface);
        if (!pools->FindFinishedPillarTemplate(surface))
            c.Fail("listLevelConfig", poolsName + " have no " + surfaceName + " finish pillar");
        if (!pools->FindPillarTemplate(surface, PillarSizeType::NORMAL))
            c.Fail("listLevelConfig",
                   poolsName + " have no NORMAL " + surfaceName + " pillar, which every level starts on");
        for (int s = 0; s < kSizes; ++s)
            if (drawn[s] && !pools->FindPillarTemplate(surface, static_cast<PillarSizeType>(s)))
                c.Fail(askedBy[s], poolsName + " have no " + SizeName(s) + " " + surfaceName + " pillar");
    }

    // CreateNextPillar sets the size to MEDIUM for the finish pillar, whatever size its template
    // carries.
    constexpr int kFinishSquare = static_cast<int>(CenterPillarSizeType::MEDIUM);
    std::array<bool, kSizes> square{};
    square[kFinishSquare] = true;
    for (int s = 0; s < kSizes; ++s)
        if (drawn[s]) square[static_cast<int>(ToCenterPillarSizeType(static_cast<PillarSizeType>(s)))] = true;
    // If only the finish pillar needs MEDIUM, askedBy has no entry for it and the message falls
    // back to listLevelConfig.
    for (int s = 0; s < kSizes; ++s)
        if (square[s] && !pools->FindCenterPillarTemplate(static_cast<CenterPillarSizeType>(s)))
            c.Fail(s == kFinishSquare && !drawn[kFinishSquare] ? "listLevelConfig" : askedBy[s],
                   poolsName + " have no " + SizeName(s) + " centre square");

    if (!effects) return;
    std::array<bool, kSizes> fading{};
    fading[static_cast<int>(FadingSquareSizeType::NORMAL)] = true;  // the first pillar
    for (int s = 0; s < kSizes; ++s)
        if (drawn[s]) fading[static_cast<int>(ToFadingSquareSizeType(static_cast<PillarSizeType>(s)))] = true;
    // Here the finish template's own pillarSizeType counts, not the MEDIUM used for its centre
    // square. A surface without a finish pillar was reported above and adds nothing.
    for (int surfaceValue = 0; surfaceValue < kSurfaces; ++surfaceValue)
        if (const PillarController* finish =
                pools->FindFinishedPillarTemplate(static_cast<PillarSurfaceType>(surfaceValue)))
            fading[static_cast<int>(ToFadingSquareSizeType(finish->pillarSizeType))] = true;
    for (int s = 0; s < kSizes; ++s) {
        if (!fading[s]) continue;
        bool found = false;
        // Empty references in the list are passed over, so they do not count as a match.
        for (const platform::Ref<FadingSquareController>& ref : effects->fadingSquareControllers)
            found = found || (ref && static_cast<int>(ref->fadingSquareSizeType) == s);
        // NORMAL is needed for the first pillar even when no config draws it; with no asker
        // recorded, listLevelConfig is named.
        if (!found)
            c.Fail(drawn[s] ? askedBy[s] : "listLevelConfig",
                   "the effect pools (" + effects->gameObject().name + ") have no " + SizeName(s) + " fading square");
    }
}

}  // namespace Tolvane
