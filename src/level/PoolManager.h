#pragma once
#include <vector>

#include "effects/ItemController.h"
#include "effects/TrailController.h"
#include "level/CenterPillarController.h"
#include "level/LevelConfig.h"
#include "level/PillarController.h"
#include "level/PillarTypeData.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "player/RoadPathController.h"
#include "services/GameEnums.h"

// Hands out the pieces the course needs again and again. A piece is free while it is not active
// in the hierarchy (itself or a parent switched off); going back to the pool is just being
// deactivated. When nothing free fits, a template is cloned at the origin, without a parent,
// and kept from then on: the pools only grow. Every piece handed out is inactive.
class PoolManager : public platform::Component {
public:
    static inline platform::LocalRef<PoolManager> Instance;

    // Authored templates.
    platform::Ref<RoadPathController> forwardRoadPathPrefab;
    platform::Ref<RoadPathController> rightRoadPathPrefab;
    platform::Ref<ItemController> coinControlPrefab;
    platform::Ref<TrailController> carTrailPrefab;
    std::vector<Tolvane::PillarTypeData> pillarTypeDatas;
    std::vector<platform::Ref<CenterPillarController>> centerPillarControllers;

    RoadPathController* GetForwardRoadPathControl();
    RoadPathController* GetRightRoadPathControl();
    ItemController* GetCoinControl();
    TrailController* GetCarTrailRenderer();
    // Null when the surface has no template of that size.
    PillarController* GetPillarControl(Tolvane::PillarSurfaceType pillarSurfaceType,
                                       Tolvane::PillarSizeType pillarSizeType);
    // A finish pillar never handed out before (one per level, never pooled): the one Prefill
    // made, else a new one; null for a surface without an entry.
    PillarController* GetFinishedPillarControl(Tolvane::PillarSurfaceType pillarSurfaceType);
    // Called as a level starts: clones now what its course can have in use at once (pillars of
    // each size it may draw, their squares, roads of each direction it turns, coins, trails and
    // the finish pillar), so that play clones nothing. Filled beyond need, a pool only wastes
    // memory; short of it, the pool still clones in play.
    void Prefill(Tolvane::PillarSurfaceType surface, const Tolvane::LevelConfig& level);
    CenterPillarController* GetCenterPillarControl(Tolvane::CenterPillarSizeType centerPillarSizeType);
    // Asserts on an index outside pillarTypeDatas.
    Tolvane::PillarSurfaceType GetPillarSurfaceType(int pillarTypeDataIndex) const;

    // The first template of that surface and size, or null; what content checks ask.
    const PillarController* FindPillarTemplate(Tolvane::PillarSurfaceType surface, Tolvane::PillarSizeType size) const;
    const PillarController* FindFinishedPillarTemplate(Tolvane::PillarSurfaceType surface) const;
    const CenterPillarController* FindCenterPillarTemplate(Tolvane::CenterPillarSizeType size) const;

    const std::vector<platform::Ref<RoadPathController>>& ListForwardRoadPathControl() const {
        return listForwardRoadPathControl;
    }
    const std::vector<platform::Ref<RoadPathController>>& ListRightRoadPathControl() const {
        return listRightRoadPathControl;
    }
    const std::vector<platform::Ref<ItemController>>& ListCoinControl() const { return listCoinControl; }
    const std::vector<platform::Ref<TrailController>>& ListTrailControl() const { return listTrailControl; }
    const std::vector<platform::Ref<PillarController>>& ListPillarControl() const { return listPillarControl; }
    const std::vector<platform::Ref<CenterPillarController>>& ListCenterPillarControl() const {
        return listCenterPillarControl;
    }

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<PoolManager>& t);

private:
    std::vector<platform::Ref<RoadPathController>> listForwardRoadPathControl;
    std::vector<platform::Ref<RoadPathController>> listRightRoadPathControl;
    std::vector<platform::Ref<ItemController>> listCoinControl;
    std::vector<platform::Ref<TrailController>> listTrailControl;
    std::vector<platform::Ref<PillarController>> listPillarControl;
    std::vector<platform::Ref<CenterPillarController>> listCenterPillarControl;
    std::vector<platform::Ref<PillarController>> listFinishedPillarControl;  // made ahead, handed out once
};
