#include "player/RoadPathController.h"

#include <cmath>

#include "level/CenterPillarController.h"
#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "player/PlayerController.h"
#include "services/EasyType.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

using platform::Quaternion;
using platform::Vector3;
using Tolvane::EasyType;
using Tolvane::LerpType;

namespace {

// The lean away from the target before the swing, and how long it takes.
const Vector3 kTipBackForward(260.f, 0.f, 0.f);
const Vector3 kTipBackRight(0.f, 0.f, 100.f);
constexpr float kTipBackTime = 0.3f;
// The level controller's default, for a road laid without one.
constexpr float kDefaultPlacingSpeed = 300.f;
// A centre landing lays one coin per 2 units of road beyond the first 2.
constexpr float kCoinSpacing = 2.f;
constexpr float kCarWait = 0.5f;
// The fall: 0.3 s to hang down, then down at 20 units/s² up to about 20 units/s, until the
// road's middle is 20 below the course.
constexpr float kHangTime = 0.3f;
constexpr float kFallDownVelocity = -20.f;
constexpr float kFallLimit = -20.f;

Vector3 Axis(int axis) { return axis == RoadPathController::kAxisX ? Vector3::right() : Vector3::forward(); }

// The fraction a tween has done, eased.
float Eased(LerpType type, float f) { return EasyType::MatchedLerpType(type, platform::Mathf::Clamp01(f)); }

Vector3 LerpAngles(const Vector3& a, const Vector3& b, float f) { return a + (b - a) * f; }

void Verdict(const char* kind) { platform::Trace::Event("verdict").Str("kind", kind); }

}  // namespace

// --- set-up ------------------------------------------------------------------------------------

void RoadPathController::OnSetup(float speed, float enableTouchDelay) {
    transform().localScale(Vector3::zero());
    growingSpeed = speed;
    savedPos = transform().position();
    savedAngles = transform().eulerAngles();
    disableTouch = true;
    StartCoroutine(CREnableTouch(enableTouchDelay));
}

void RoadPathController::OnReset() {
    // The failed try may still be laying or dropping this road; the re-armed road must not move.
    StopAllCoroutines();
    transform().localScale(Vector3::zero());
    transform().position(savedPos);
    transform().eulerAngles(savedAngles);
}

const PillarController* RoadPathController::TargetPillar() const { return newestPillarControl.get(); }

platform::Routine RoadPathController::CREnableTouch(float delay) {
    co_await platform::WaitSeconds{delay};
    disableTouch = false;
}

// --- touch -------------------------------------------------------------------------------------

void RoadPathController::Update() {
    if (platform::Input::GetMouseButton(0) && !disableTouch) {
        const float grow = growingSpeed * platform::Time::deltaTime();
        const Vector3 s = transform().localScale();
        if (roadPathType == Tolvane::RoadPathType::RIGHT_ROAD_PATH)
            transform().localScale(Vector3(s.x + grow, 1.f, 1.f));
        else
            transform().localScale(Vector3(1.f, 1.f, s.z + grow));
    } else if (platform::Input::GetMouseButtonUp(0) && !disableTouch) {
        disableTouch = true;
        if (IngameManager* level = IngameManager::Instance.get()) {
            newestPillarControl = level->GetNewestPillarControl();
            newestCenterPillarControl = level->GetNewestCenterPillarControl();
        }
        if (roadPathType == Tolvane::RoadPathType::RIGHT_ROAD_PATH)
            StartCoroutine(CRRotatingTheRoad_Right());
        else
            StartCoroutine(CRRotatingTheRoad_Forward());
    }
}

// --- laying down -------------------------------------------------------------------------------

platform::Routine RoadPathController::CRRotatingTheRoad_Forward() { return CRLayingDown(kAxisZ); }
platform::Routine RoadPathController::CRRotatingTheRoad_Right() { return CRLayingDown(kAxisX); }

platform::Routine RoadPathController::CRLayingDown(int axis) {
    // Tip back: the Euler angles are read back exactly as the level controller set them.
    const Vector3 startAngles = transform().eulerAngles();
    const Vector3 endAngles = axis == kAxisX ? kTipBackRight : kTipBackForward;
    const float rotatingTime = kTipBackTime;
    co_await platform::Tween(rotatingTime, [&](float f) {
        transform().eulerAngles(LerpAngles(startAngles, endAngles, Eased(LerpType::EaseOutCubic, f)));
    });

    // Swing down flat, starting in the frame the tip-back is over.
    const Quaternion startRotation = transform().rotation();
    const Quaternion endRotation = Quaternion::identity();
    const IngameManager* level = IngameManager::Instance.get();
    const float placingSpeed = level ? level->RoadPlacingSpeed() : kDefaultPlacingSpeed;
    const float rotateTime = Quaternion::Angle(startRotation, endRotation) / placingSpeed;
    co_await platform::Tween(rotateTime, [&](float f) {
        transform().rotation(Quaternion::Lerp(startRotation, endRotation, Eased(LerpType::EaseInCubic, f)));
    });

    if (!Judge(axis)) co_return;
    co_await platform::WaitSeconds{kCarWait};
    PlayerController* player = PlayerController::Instance.get();
    const PillarController* pillar = newestPillarControl.get();
    if (!player || !pillar) co_return;
    Vector3 endPos = player->transform().position();
    endPos[axis] = pillar->transform().position()[axis];
    player->MoveToCenterOfPillar(endPos);
}

bool RoadPathController::Judge(int axis) {
    PillarController* pillar = newestPillarControl.get();
    const platform::MeshRenderer* renderer = meshRenderer.get();
    if (!pillar || !renderer) return false;
    const platform::Bounds box = renderer->bounds();
    const float e = transform().position()[axis] + box.size()[axis];
    const float farEdge = FarEdge(*pillar, axis);
    const float nearEdge = NearEdge(*pillar, axis);
    PlayerController* player = PlayerController::Instance.get();
    auto toTheEnd = [&](bool overPillar) {
        if (!player) return;
        Vector3 endPos = player->transform().position();
        endPos[axis] = e;
        player->MoveToTheendOfTheBridge(endPos, overPillar);
    };

    // Overshoot first: a road that spans the whole pillar and more is still too long.
    if (e - farEdge > kOvershootMargin + kJudgeTolerance) {
        Verdict("overshoot");
        pillar->CreateFadingSquare();
        toTheEnd(true);
        return false;
    }
    if (nearEdge - e >= kShortMargin - kJudgeTolerance) {
        Verdict("short");
        toTheEnd(false);
        return false;
    }

    IngameManager* level = IngameManager::Instance.get();
    Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound();
    const Vector3 a = Axis(axis);
    // The middle of the road's top.
    const Vector3 p = box.center + Vector3::up() * box.extents.y;
    CenterPillarController* square = newestCenterPillarControl.get();
    // Strictly inside: an end on the square's edge is a plain landing.
    const bool onSquare =
        square && NearEdge(*square, axis) + kJudgeTolerance < e && e < FarEdge(*square, axis) - kJudgeTolerance;
    if (onSquare) {
        Verdict("center");
        square->ScaleAndFadeOut();
        int n = static_cast<int>(std::floor((box.size()[axis] - kCoinSpacing) * 0.5f));
        if (level && n > level->MaxCoinsInOneRoad()) n = level->MaxCoinsInOneRoad();
        if (n >= 1) {
            if (sound) sound->PlayOneSound(sound->builtAtCenterBridge);
            // P, then alternately towards the near end and the far end, 2 units further each pair.
            for (int i = 0; i < n; ++i) {
                const float offset = kCoinSpacing * static_cast<float>((i + 1) / 2) * (i % 2 == 1 ? -1.f : 1.f);
                if (level) level->CreateCoin(p + a * offset);
            }
        }
    } else {
        Verdict("landing");
        if (sound) sound->PlayOneSound(sound->builtBridge);
        pillar->CreateFadingSquare();
        if (level) level->CreateCoin(p);
    }
    return true;
}

// --- falling -----------------------------------------------------------------------------------

void RoadPathController::RotateDown() {
    if (roadPathType == Tolvane::RoadPathType::RIGHT_ROAD_PATH)
        StartCoroutine(CRFallingDown_Right());
    else
        StartCoroutine(CRFallingDown_Forward());
}

platform::Routine RoadPathController::CRFallingDown_Forward() { return CRFallingDown(kAxisZ); }
platform::Routine RoadPathController::CRFallingDown_Right() { return CRFallingDown(kAxisX); }

platform::Routine RoadPathController::CRFallingDown(int axis) {
    // Hang down from the near end: growth axis straight down, the top facing the target pillar.
    const Quaternion startRotation = transform().rotation();
    const Quaternion endRotation = axis == kAxisX ? Quaternion::LookRotation(Vector3::forward(), Vector3::right())
                                                  : Quaternion::LookRotation(Vector3::down(), Vector3::forward());
    co_await platform::Tween(kHangTime, [&](float f) {
        transform().rotation(Quaternion::Lerp(startRotation, endRotation, Eased(LerpType::EaseInCubic, f)));
    });

    const float fallDownVelocity = kFallDownVelocity;
    float currentJumpVelocity = 0;
    // Falls a frame's step at a time until its centre is below the limit.
    co_await platform::WaitUntil([&] {
        const platform::MeshRenderer* renderer = meshRenderer.get();
        const float y = renderer ? renderer->bounds().center.y : transform().position().y;
        if (y <= kFallLimit) return true;
        const float dt = platform::Time::deltaTime();
        transform().Translate(Vector3::up() * (fallDownVelocity * dt * dt * 0.5f + currentJumpVelocity * dt));
        if (currentJumpVelocity < fallDownVelocity)
            currentJumpVelocity = fallDownVelocity;
        else
            currentJumpVelocity += fallDownVelocity * dt;
        return false;
    });
}

// --- content -----------------------------------------------------------------------------------

void RoadPathController::Reflect(platform::TypeBuilder<RoadPathController>& t) {
    t.Field("roadPathType", &RoadPathController::roadPathType).Field("meshRenderer", &RoadPathController::meshRenderer);
    t.Check([](const RoadPathController& self, const platform::ContentCheck& c) {
        if (!self.meshRenderer) c.Fail("meshRenderer", "a road needs its mesh renderer: its length comes from it");
        if (!platform::IsMember(self.roadPathType)) c.Fail("roadPathType", "not a road kind");
    });
}

TOLVANE_REGISTER_COMPONENT(RoadPathController);
