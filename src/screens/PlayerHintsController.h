#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class CenterPillarController;
class IngameManager;
class RoadPathController;

namespace platform {
class Camera;
class RectTransform;
class Text;
}  // namespace platform

// Two helps over the car in the playing HUD, both for the player's eyes only: on level 1 a
// "HOLD TO BUILD" hint with a hand until the first road is laid, and a short "PERFECT!" each
// time a road ends in the centre square. Each follows the car on screen.
class PlayerHintsController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> holdHintTrans;
    platform::Ref<platform::RectTransform> perfectTrans;
    platform::Ref<platform::Text> perfectTxt;
    // Canvas units from the car's spot on screen to each help.
    platform::Vector2 holdHintOffset{0, -260};
    platform::Vector2 perfectOffset{0, 300};
    float perfectTime = 1.0f;

    // Where a world point lies on the screen, 0 to 1 from the bottom left; false behind the camera.
    static bool WorldToViewport(const platform::Camera& camera, const platform::Vector3& world, float aspect,
                                platform::Vector2& viewport);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(platform::TypeBuilder<PlayerHintsController>& t);

private:
    // Puts `rect`'s anchor on the car's spot; false when the car is not on screen.
    bool FollowCar(platform::RectTransform& rect, platform::Vector2 offset) const;
    void UpdateHoldHint(const IngameManager* level);
    void WatchCentreLandings(const IngameManager* level);
    void UpdatePop();

    platform::Ref<IngameManager> level_;
    platform::Ref<RoadPathController> firstRoad_;
    bool firstRoadTouchable_ = false;
    bool firstRoadLaid_ = false;
    platform::Ref<CenterPillarController> square_;
    bool squareSpreading_ = false;
    float popTime_ = -1;  // seconds into the pop, -1: none
};
