#pragma once
#include <vector>

#include "level/PillarController.h"
#include "level/PillarTypeData.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshRenderer.h"
#include "skins/SkinController.h"

// The "Skin" scene's carousel: a copy of every skin of the catalogue in a row along z,
// skinSpace apart, the selected one in the middle. A horizontal swipe slides the row; on
// release it snaps so the nearest skin stands in the middle, enlarged and spinning.
class SkinManager : public platform::Component {
public:
    static inline platform::LocalRef<SkinManager> Instance;

    float skinSpace = 15;
    float maxSkinScale = 1.2f;
    float snapingSkinTime = 0.3f;
    float skinRotatingSpeed = 50;
    float skinResetRotationSpeed = 180;
    float swipeThresholdX = 5;  // screen pixels
    float scrollSpeedFactor = 0.25f;
    platform::Ref<platform::MeshRenderer> centerMediumPillar;
    platform::Ref<platform::MeshRenderer> forwardMediumPillar;
    platform::Ref<platform::MeshRenderer> backMediumPillar;
    std::vector<Tolvane::PillarTypeData> pillarTypeDatas;

    // The copies in catalogue order, and the one in the middle.
    const std::vector<platform::Ref<SkinController>>& ListSkinControl() const { return listSkinControl; }
    SkinController* CurrentSkinControl() const { return currentSkinControl.get(); }
    int CurrentSkinIndex() const { return currentSkinIndex; }
    bool IsSnaping() const { return isSnaping; }

    // 1 in the middle, maxSkinScale exactly there, growing over the last half skinSpace.
    float ScaleAt(float z) const;

    platform::Routine CRSnapAndRotate(float snapDistance);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<SkinManager>& t);

private:
    void MoveAll(const platform::Vector3& dir);
    void RescaleAll();
    void BeginSnap();

    std::vector<platform::Ref<SkinController>> listSkinControl;
    platform::Ref<SkinController> currentSkinControl;
    platform::Vector2 firstTouchPos{0, 0};
    float firstTouchTime = 0;
    int currentSkinIndex = 0;
    bool isSnaping = false;
};
