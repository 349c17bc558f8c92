#include "screens/PlayerHintsController.h"

#include <algorithm>
#include <cmath>

#include "level/CenterPillarController.h"
#include "level/IngameManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/RoadPathController.h"

using platform::Vector2;
using platform::Vector3;

namespace {

void SetActive(platform::RectTransform* rect, bool active) {
    if (rect && rect->gameObject().activeSelf() != active) rect->gameObject().SetActive(active);
}

// Quick out past full size, then settle: the pop of the first fifth of its time.
float PopScale(float f) {
    constexpr float kOut = 0.15f, kSettle = 0.25f, kPeak = 1.15f;
    if (f < kOut) {
        const float u = f / kOut;
        return kPeak * u * (2 - u);
    }
    if (f < kSettle) return kPeak + (1 - kPeak) * (f - kOut) / (kSettle - kOut);
    return 1;
}

}  // namespace

bool PlayerHintsController::WorldToViewport(const platform::Camera& camera, const Vector3& world, float aspect,
                                            Vector2& viewport) {
    const platform::Transform& t = camera.transform();
    const Vector3 local = platform::Quaternion::Inverse(t.rotation()) * (world - t.position());
    if (local.z <= 1e-4f || !(aspect > 0)) return false;
    const float f = 1.f / std::tan(camera.fieldOfView * platform::Mathf::Deg2Rad * 0.5f);
    viewport = {0.5f + 0.5f * f / aspect * local.x / local.z, 0.5f + 0.5f * f * local.y / local.z};
    return true;
}

void PlayerHintsController::OnEnable() {
    // A revive shows the HUD again: the square's state is read afresh, the level's is kept.
    square_ = nullptr;
    squareSpreading_ = false;
    popTime_ = -1;
    SetActive(holdHintTrans.get(), false);
    SetActive(perfectTrans.get(), false);
}

void PlayerHintsController::OnDisable() {
    SetActive(holdHintTrans.get(), false);
    SetActive(perfectTrans.get(), false);
    popTime_ = -1;
}

bool PlayerHintsController::FollowCar(platform::RectTransform& rect, Vector2 offset) const {
    const PlayerController* player = PlayerController::Instance.get();
    const platform::Camera* camera = platform::Camera::main();
    const int w = platform::Screen::width(), h = platform::Screen::height();
    Vector2 at;
    if (!player || !camera || h <= 0 ||
        !WorldToViewport(*camera, player->transform().position(), static_cast<float>(w) / static_cast<float>(h), at))
        return false;
    rect.anchorMin = rect.anchorMax = {std::clamp(at.x, 0.f, 1.f), std::clamp(at.y, 0.f, 1.f)};
    rect.anchoredPosition = offset;
    // Wholly on screen, however near its edge the car stands (the parent as laid out last).
    if (const platform::RectTransform* parent = rect.parentRect()) {
        const platform::UiRect p = parent->rect();
        const Vector2 half{rect.sizeDelta.x * 0.5f, rect.sizeDelta.y * 0.5f};
        auto keep = [](float at, float span, float half, float off) {
            const float centre = at * span + off;
            if (span < 2 * half) return span * 0.5f - at * span;
            return std::clamp(centre, half, span - half) - at * span;
        };
        rect.anchoredPosition = {keep(rect.anchorMin.x, p.width, half.x, offset.x),
                                 keep(rect.anchorMin.y, p.height, half.y, offset.y)};
    }
    return true;
}

// Level 1 only, until its first road has been grown and let go. A level started again after a
// fall shows it again; a revive in the same level does not.
void PlayerHintsController::UpdateHoldHint(const IngameManager* level) {
    platform::RectTransform* hint = holdHintTrans.get();
    if (!hint) return;
    if (!level || level->CurrentLevel() != 1) {
        SetActive(hint, false);
        return;
    }
    if (!firstRoad_ && !firstRoadLaid_ && level->TotalPillarsPassed() == 0) firstRoad_ = level->NewestRoadPathControl();
    if (const RoadPathController* road = firstRoad_.get(); road && !firstRoadLaid_) {
        // Locked while its pillar rises, then open to the touch, then locked for good once let go.
        if (!road->IsTouchDisabled())
            firstRoadTouchable_ = true;
        else if (firstRoadTouchable_)
            firstRoadLaid_ = true;
    }
    const bool show = !firstRoadLaid_ && level->IngameState() == Tolvane::IngameState::Ingame_Playing;
    SetActive(hint, show && FollowCar(*hint, holdHintOffset));
}

void PlayerHintsController::WatchCentreLandings(const IngameManager* level) {
    CenterPillarController* square = level ? level->GetNewestCenterPillarControl() : nullptr;
    // The square spreads out (wider than its resting 1) only when a road has ended on it.
    const bool spreading = square && square->transform().localScale().x > 1.f;
    if (spreading && !(square == square_.get() && squareSpreading_)) popTime_ = 0;
    square_ = square;
    squareSpreading_ = spreading;
}

// Out past full size and settle in the first quarter, hold, then rise a little and fade.
void PlayerHintsController::UpdatePop() {
    platform::RectTransform* pop = perfectTrans.get();
    if (!pop || popTime_ < 0) return;
    const float f = std::min(popTime_ / perfectTime, 1.f);
    popTime_ += platform::Time::deltaTime();
    if (f >= 1.f) {
        popTime_ = -1;
        SetActive(pop, false);
        return;
    }
    const float out = std::max(0.f, (f - 0.67f) / 0.33f);
    const bool seen = FollowCar(*pop, {perfectOffset.x, perfectOffset.y + 80.f * out});
    const float s = PopScale(f);
    pop->localScale(Vector3(s, s, 1));
    if (platform::Text* text = perfectTxt.get()) text->color.a = 1 - out;
    SetActive(pop, seen);
}

void PlayerHintsController::LateUpdate() {
    IngameManager* level = IngameManager::Instance.get();
    if (level != level_.get()) {
        level_ = level;
        firstRoad_ = nullptr;
        firstRoadTouchable_ = false;
        firstRoadLaid_ = false;
    }
    UpdateHoldHint(level);
    WatchCentreLandings(level);
    UpdatePop();
}

void PlayerHintsController::Reflect(platform::TypeBuilder<PlayerHintsController>& t) {
    t.Field("holdHintTrans", &PlayerHintsController::holdHintTrans)
        .Field("perfectTrans", &PlayerHintsController::perfectTrans)
        .Field("perfectTxt", &PlayerHintsController::perfectTxt)
        .Field("holdHintOffset", &PlayerHintsController::holdHintOffset)
        .Field("perfectOffset", &PlayerHintsController::perfectOffset)
        .Field("perfectTime", &PlayerHintsController::perfectTime);
    t.Check([](const PlayerHintsController& self, const platform::ContentCheck& c) {
        if (!(self.perfectTime > 0)) c.Fail("perfectTime", "must be positive");
    });
}

TOLVANE_REGISTER_COMPONENT(PlayerHintsController);
