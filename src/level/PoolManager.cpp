/*
 * Lends out the roads, coins, trails, pillars and centre squares of a level, reusing switched-off
 * pieces before cloning new ones. No call gives a piece back: deactivating it is enough, because
 * the active flag is the only record of use. A getter returns its piece still inactive, so the
 * caller has to activate it before asking for another of the same kind, or it gets the same one
 * again. Prefill clones ahead what a level will need, and the getters clone on demand when that
 * runs short. Finish pillars differ: they leave the pool when handed out.
 */
#include "level/PoolManager.h"

#include <algorithm>
#include <string>
#include "platform/base/Check.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/MeshRenderer.h"

using platform::Quaternion;
using platform::Ref;
using platform::Vector3;

namespace {

// Room for the pieces a level has in use at once, so the lists do not reallocate in play.
constexpr size_t kPoolReserve = 32;
// Pillars of a course in use at once, at most: the object resetter takes pieces back 150 units
// behind the car, and pillars stand 10 or more apart; a few more rise ahead and wait.
constexpr int kLivePillars = 20;
// Trails in use at once: each drive takes two and leaves them to fade where they are.
constexpr int kLiveTrails = 6;

// Asks for the hierarchy's state, not the object's own flag, so a piece under a switched-off
// parent counts as free too.
bool IsFree(const platform::Component& c) { return !c.gameObject().activeInHierarchy(); }

// A clone at the origin with no rotation and no parent, switched off.
template <class T>
T* CloneInactive(const T& prefab) {
    T* copy = platform::Instantiate(prefab, Vector3::zero(), Quaternion::identity());
    copy->gameObject().SetActive(false);
    return copy;
}

// Clones `prefab` into `list` until `count` pieces that `same` accepts are in it.
template <class T, class Same>
void FillTo(std::vector<Ref<T>>& list, const T* prefab, int count, Same same) {
    // A missing template adds nothing; the getter for that kind then has nothing to clone either
    // and returns null.
    if (!prefab) return;
    // Pieces in use count as well as free ones, and dead references do not. With 5 matching pieces
    // and a count of 20, 15 are cloned; a second call with the same count adds none.
    int have = 0;
    for (const Ref<T>& ref : list)
        if (const T* item = ref.get(); item && same(*item)) ++have;
    for (; have < count; ++have) list.push_back(CloneInactive(*prefab));
}

// For lists that hold a single kind of piece, where every live entry matches.
template <class T>
void FillTo(std::vector<Ref<T>>& list, const Ref<T>& prefab, int count) {
    FillTo(list, prefab.get(), count, [](const T&) { return true; });
}

// The first free piece in list order, else a new clone. Entries whose object is gone are skipped
// but keep their slot. Null only when nothing is free and the prefab is not set.
template <class T>
T* SimplePool(std::vector<Ref<T>>& list, const Ref<T>& prefab) {
    for (const Ref<T>& ref : list)
        if (T* item = ref.get(); item && IsFree(*item)) return item;
    const T* p = prefab.get();
    if (!p) return nullptr;
    T* copy = CloneInactive(*p);
    // Listed at once, so the clone is found again after its first use and the list grows only to
    // the largest number in use together.
    list.push_back(copy);
    return copy;
}

}  // namespace

// The newest manager wins. Instance already points to the new one when the old one's OnDestroy
// compares it with itself, so that teardown leaves it alone.
void PoolManager::Awake() {
    if (PoolManager* previous = Instance.get(); previous && previous != this)
        platform::Destroy(&previous->gameObject());
    Instance = this;
    // Reserves room only and clones nothing. Coins get 4 * 32 = 128 slots because one road can
    // carry several.
    listForwardRoadPathControl.reserve(kPoolReserve);
    listRightRoadPathControl.reserve(kPoolReserve);
    listCoinControl.reserve(kPoolReserve * 4);
    listTrailControl.reserve(kPoolReserve);
    listPillarControl.reserve(kPoolReserve);
    listCenterPillarControl.reserve(kPoolReserve);
    listFinishedPillarControl.reserve(4);
}

// A manager that has been replaced must not clear its successor's registration.
void PoolManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

RoadPathController* PoolManager::GetForwardRoadPathControl() {
    return SimplePool(listForwardRoadPathControl, forwardRoadPathPrefab);
}

RoadPathController* PoolManager::GetRightRoadPathControl() {
    return SimplePool(listRightRoadPathControl, rightRoadPathPrefab);
}

ItemController* PoolManager::GetCoinControl() { return SimplePool(listCoinControl, coinControlPrefab); }

TrailController* PoolManager::GetCarTrailRenderer() { return SimplePool(listTrailControl, carTrailPrefab); }

// Null when the surface has no entry or its entry has no live template of that size.
const PillarController* PoolManager::FindPillarTemplate(Tolvane::PillarSurfaceType surface,
                                                        Tolvane::PillarSizeType size) const {
    for (const Tolvane::PillarTypeData& data : pillarTypeDatas) {
        if (data.pillarSurfaceType != surface) continue;
        // Only the first entry of a surface counts.
        for (const Ref<PillarController>& ref : data.pillarControls)
            if (const PillarController* p = ref.get(); p && p->pillarSizeType == size) return p;
        return nullptr;
    }
    return nullptr;
}

const PillarController* PoolManager::FindFinishedPillarTemplate(Tolvane::PillarSurfaceType surface) const {
    for (const Tolvane::PillarTypeData& data : pillarTypeDatas)
        if (data.pillarSurfaceType == surface) return data.finishedPillarControl.get();
    return nullptr;
}

const CenterPillarController* PoolManager::FindCenterPillarTemplate(Tolvane::CenterPillarSizeType size) const {
    for (const Ref<CenterPillarController>& ref : centerPillarControllers)
        if (const CenterPillarController* c = ref.get(); c && c->centerPillarSizeType == size) return c;
    return nullptr;
}

// One list holds all surfaces and sizes, so a free pillar is reused only when both match. Surface
// and size are read from the piece itself, which carries them over from its template.
PillarController* PoolManager::GetPillarControl(Tolvane::PillarSurfaceType pillarSurfaceType,
                                                Tolvane::PillarSizeType pillarSizeType) {
    for (const Ref<PillarController>& ref : listPillarControl) {
        PillarController* p = ref.get();
        if (p && IsFree(*p) && p->pillarSurfaceType == pillarSurfaceType && p->pillarSizeType == pillarSizeType)
            return p;
    }
    const PillarController* prefab = FindPillarTemplate(pillarSurfaceType, pillarSizeType);
    if (!prefab) return nullptr;
    PillarController* copy = CloneInactive(*prefab);
    listPillarControl.push_back(copy);
    return copy;
}

// A prefilled pillar is taken out of the list, and one cloned here is never put in, so no finish
// pillar comes back for a second use. Null when the surface has no finish template.
PillarController* PoolManager::GetFinishedPillarControl(Tolvane::PillarSurfaceType pillarSurfaceType) {
    for (Ref<PillarController>& ref : listFinishedPillarControl) {
        PillarController* p = ref.get();
        if (!p || !IsFree(*p) || p->pillarSurfaceType != pillarSurfaceType) continue;
        ref = nullptr;  // handed out once
        return p;
    }
    const PillarController* prefab = FindFinishedPillarTemplate(pillarSurfaceType);
    return prefab ? CloneInactive(*prefab) : nullptr;
}

// Tops the lists up for one level. A level of 12 pillars at 4 coins a road asks for min(13, 20) =
// 13 pillars of each size and 4 * 12 = 48 coins; with 30 pillars the cap gives 20 and 80.
void PoolManager::Prefill(Tolvane::PillarSurfaceType surface, const Tolvane::LevelConfig& level) {
    const int pillars = static_cast<int>(level.listPillarConfig.size());
    const int live = std::min(pillars + 1, kLivePillars);  // the first pillar stands already
    int forward = 0, right = 0;
    // The conditional picks which counter to increment; any direction other than RIGHT counts as
    // forward.
    for (const Tolvane::PillarConfig& p : level.listPillarConfig)
        ++(p.pillarDirection == Tolvane::PillarDirection::RIGHT ? right : forward);
    // Each size gets the full count, since the plan does not fix sizes and all standing pillars
    // could share one. Every pillar carries a centre square, so the matching squares are filled to
    // the same number.
    auto fillSize = [&](Tolvane::PillarSizeType size) {
        FillTo(listPillarControl, FindPillarTemplate(surface, size), live,
               [&](const PillarController& p) { return p.pillarSurfaceType == surface && p.pillarSizeType == size; });
        const Tolvane::CenterPillarSizeType square = Tolvane::ToCenterPillarSizeType(size);
        FillTo(listCenterPillarControl, FindCenterPillarTemplate(square), live,
               [&](const CenterPillarController& c) { return c.centerPillarSizeType == square; });
    };
    fillSize(Tolvane::PillarSizeType::NORMAL);  // the first pillar, and the fallback
    // A size listed twice, or NORMAL listed again, costs nothing: the second fill finds the count
    // already met.
    for (const Tolvane::PillarSizeTypeFrequency& f : level.listPillarSizeTypeFrequency)
        if (f.appearanceFrequency > 0) fillSize(f.pillarSizeType);
    // The finish pillar's square is a MEDIUM one.
    const Tolvane::CenterPillarSizeType finishSquare = Tolvane::ToCenterPillarSizeType(Tolvane::PillarSizeType::MEDIUM);
    // Adds a square only if the sizes above left none of this class in the list.
    FillTo(listCenterPillarControl, FindCenterPillarTemplate(finishSquare), 1,
           [&](const CenterPillarController& c) { return c.centerPillarSizeType == finishSquare; });
    // A square fades its own copy of its material; made now rather than at its first fade.
    for (const Ref<CenterPillarController>& ref : listCenterPillarControl)
        if (CenterPillarController* c = ref.get())
            if (platform::MeshRenderer* r = c->meshRenderer.get()) r->material();
    // One road leads to each planned pillar, so the roads follow the direction counts under the
    // same cap.
    FillTo(listForwardRoadPathControl, forwardRoadPathPrefab, std::min(forward, kLivePillars));
    FillTo(listRightRoadPathControl, rightRoadPathPrefab, std::min(right, kLivePillars));
    FillTo(listCoinControl, coinControlPrefab, std::max(level.maxCoinsOnOneRoad, 0) * std::min(pillars, kLivePillars));
    FillTo(listTrailControl, carTrailPrefab, kLiveTrails);
    // A level with no planned pillars has no finish pillar to prepare. Slots emptied by earlier
    // hand-outs do not count, so a later call clones a fresh one.
    if (const PillarController* finish = FindFinishedPillarTemplate(surface); finish && pillars > 0)
        FillTo(listFinishedPillarControl, finish, 1,
               [&](const PillarController& p) { return p.pillarSurfaceType == surface; });
}

// A square whose pillar was switched off during its rise is still that pillar's child and counts
// as free, so the returned square may have a parent.
CenterPillarController* PoolManager::GetCenterPillarControl(Tolvane::CenterPillarSizeType centerPillarSizeType) {
    for (const Ref<CenterPillarController>& ref : listCenterPillarControl) {
        CenterPillarController* c = ref.get();
        if (c && IsFree(*c) && c->centerPillarSizeType == centerPillarSizeType) return c;
    }
    const CenterPillarController* prefab = FindCenterPillarTemplate(centerPillarSizeType);
    if (!prefab) return nullptr;
    CenterPillarController* copy = CloneInactive(*prefab);
    listCenterPillarControl.push_back(copy);
    return copy;
}

// The index is that of pillarTypeDatas, from 0 to its size minus 1. The sign is tested before the
// cast, which would turn a negative index into a huge one.
Tolvane::PillarSurfaceType PoolManager::GetPillarSurfaceType(int pillarTypeDataIndex) const {
    TOLVANE_CHECK(pillarTypeDataIndex >= 0 && static_cast<size_t>(pillarTypeDataIndex) < pillarTypeDatas.size(),
                  "no pillar type of that index");
    return pillarTypeDatas[static_cast<size_t>(pillarTypeDataIndex)].pillarSurfaceType;
}

void PoolManager::Reflect(platform::TypeBuilder<PoolManager>& t) {
    t.Field("forwardRoadPathPrefab", &PoolManager::forwardRoadPathPrefab)
        .Field("rightRoadPathPrefab", &PoolManager::rightRoadPathPrefab)
        .Field("coinControlPrefab", &PoolManager::coinControlPrefab)
        .Field("carTrailPrefab", &PoolManager::carTrailPrefab)
        .Field("pillarTypeDatas", &PoolManager::pillarTypeDatas)
        .Field("centerPillarControllers", &PoolManager::centerPillarControllers);
    // What the level needs of these templates (which sizes, which surfaces) is checked by the
    // level controller, which knows the level configs. Here: each template is what its slot says.
    t.Check([](const PoolManager& self, const platform::ContentCheck& c) {
        // An unset road prefab passes; only a road of the wrong type is reported.
        if (const RoadPathController* r = self.forwardRoadPathPrefab.get();
            r && r->roadPathType != Tolvane::RoadPathType::FORWARD_ROAD_PATH)
            c.Fail("forwardRoadPathPrefab", "is not a FORWARD_ROAD_PATH road");
        if (const RoadPathController* r = self.rightRoadPathPrefab.get();
            r && r->roadPathType != Tolvane::RoadPathType::RIGHT_ROAD_PATH)
            c.Fail("rightRoadPathPrefab", "is not a RIGHT_ROAD_PATH road");
        for (size_t i = 0; i < self.pillarTypeDatas.size(); ++i) {
            const Tolvane::PillarTypeData& data = self.pillarTypeDatas[i];
            // Prefix of the reported field path, which reads for example
            // pillarTypeDatas[1].pillarControls[0].
            const std::string at = "pillarTypeDatas[" + std::to_string(i) + "].";
            const std::string surface = Tolvane::ToString(data.pillarSurfaceType);
            // A template of another surface would never be found free again: the pool would
            // clone a new pillar for every request.
            if (const PillarController* f = data.finishedPillarControl.get();
                f && f->pillarSurfaceType != data.pillarSurfaceType)
                c.Fail(
                    at + "finishedPillarControl",
                    "is a pillar of " + std::string(Tolvane::ToString(f->pillarSurfaceType)) + ", not of " + surface);
            // An empty entry in this list is an error, while an unset finish pillar above is let
            // through.
            for (size_t k = 0; k < data.pillarControls.size(); ++k) {
                const PillarController* p = data.pillarControls[k].get();
                const std::string field = at + "pillarControls[" + std::to_string(k) + "]";
                if (!p) c.Fail(field, "missing");
                if (p->pillarSurfaceType != data.pillarSurfaceType)
                    c.Fail(field, "is a pillar of " + std::string(Tolvane::ToString(p->pillarSurfaceType)) +
                                      ", not of " + surface);
            }
        }
        for (size_t i = 0; i < self.centerPillarControllers.size(); ++i)
            if (!self.centerPillarControllers[i])
                c.Fail("centerPillarControllers[" + std::to_string(i) + "]", "missing");
    });
}

TOLVANE_REGISTER_COMPONENT(PoolManager);
