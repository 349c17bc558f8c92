/*
 * Takes the car through its turns, drives, falls and revives. The public turn and move calls start
 * coroutines that tween the transform while the body is kinematic; a failed drive hands the body
 * over to physics. A landing drive records savedPosition and a death records savedAngles, and
 * entering Ingame_Playing after a revive puts both back. A fall ends in CRWaitAndDisableMesh,
 * which hides and freezes the car before it tells IngameManager.
 */
#include "player/PlayerController.h"

#include "effects/TrailController.h"
#include "level/IngameManager.h"
#include "level/PoolManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tween.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "services/GameEvents.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"
#include "skins/SkinContainer.h"
#include "skins/SkinController.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// The level controller hears of a fall once the car is this low.
constexpr float kDeathHeight = -20.f;
// The short road's fall: the car hangs on for a moment before it is pulled down.
constexpr float kShortFallDelay = 0.2f;
// Units per second, straight down.
constexpr float kShortFallSpeed = 10.f;
// Applied about the world's z axis, whichever way the car faces.
constexpr float kTumbleTorque = 50.f;

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void PlayerController::Awake() {
    // The older car's whole object goes, not just this component, so two cars never share the
    // level.
    if (PlayerController* previous = Instance.get(); previous && previous != this)
        platform::Destroy(&previous->gameObject());
    // Set after the older car is dealt with: should its OnDestroy run at once and clear Instance,
    // this line still wins.
    Instance = this;
    for (int layer = 0; layer < platform::Physics::kLayerCount; ++layer)
        platform::Physics::IgnoreLayerCollision(kFallingLayer, layer);
}

void PlayerController::OnDestroy() {
    // A replaced car may be destroyed after its successor has registered; without the test it
    // would wipe out the new Instance.
    if (Instance.get() == this) Instance = nullptr;
}

void PlayerController::OnEnable() {
    Tolvane::GameEvents::GameStateChanged.Add<&PlayerController::GameManager_GameStateChanged>(this);
}

void PlayerController::OnDisable() {
    Tolvane::GameEvents::GameStateChanged.Remove<&PlayerController::GameManager_GameStateChanged>(this);
}

void PlayerController::Start() {
    // Raises no event when the state is still the initial Player_Prepare, since SetPlayerState
    // drops repeats.
    SetPlayerState(Tolvane::PlayerState::Player_Prepare);
    // Remembered before a fall can change the layer, so that a revive can restore it.
    livingLayer = gameObject().layer;

    const Tolvane::SkinContainer* skins = Tolvane::ServicesManager::Get<Tolvane::SkinContainer>();
    // The catalogue clamps the stored index, so a catalogue that shrank cannot send us past its end.
    const int index = skins ? skins->SelectedSkinIndex() : 0;
    // Without a container, or with an index past the end, skin stays null and the car keeps the
    // look the scene gave it.
    const SkinController* skin = skins && index < static_cast<int>(skins->skinInforContainers.size())
                                     ? skins->skinInforContainers[static_cast<size_t>(index)].get()
                                     : nullptr;
    if (skin) {
        if (const platform::MeshRenderer* body = skin->GetMeshFilter(0)) {
            // The collider below takes the same mesh, so the car's physical shape matches the skin
            // it wears.
            if (platform::MeshRenderer* target = meshFilter.get()) target->mesh = body->mesh;
            if (platform::MeshCollider* collider = meshCollider.get()) collider->sharedMesh = body->mesh;
        }
        if (const platform::MeshRenderer* body = skin->GetMeshRender(0))
            if (platform::MeshRenderer* target = meshRenderer.get()) target->sharedMaterial = body->sharedMaterial;
        // World positions from the skin's local offsets: right while the car starts at the origin
        // unturned, as the scene has it.
        if (platform::Transform* left = leftTrailTrans.get()) left->position(skin->LeftTrailPos());
        if (platform::Transform* right = rightTrailTrans.get()) right->position(skin->RightTrailPos());
    }
    // The drives write the transform directly, so physics must not move the body until
    // StartFalling releases it.
    if (platform::Rigidbody* body = rigid.get()) body->isKinematic(true);
}

TrailController* PlayerController::LeftTrail() const { return leftTrail.get(); }
TrailController* PlayerController::RightTrail() const { return rightTrail.get(); }

// --- state -------------------------------------------------------------------------------------

void PlayerController::SetPlayerState(Tolvane::PlayerState state) {
    // Entering the current state again is silent: no trace and no event for listeners.
    if (state == playerState) return;
    platform::Trace::Event("player").Str("state", Tolvane::ToString(state));
    // Raised before the change: a listener still reads the state being left.
    Tolvane::GameEvents::PlayerStateChanged.Invoke(state);
    playerState = state;
}

void PlayerController::GameManager_GameStateChanged(Tolvane::IngameState state) {
    if (state == Tolvane::IngameState::Ingame_Playing) Player_Living();
}

void PlayerController::Player_Living() {
    SetPlayerState(Tolvane::PlayerState::Player_Living);
    const IngameManager* level = IngameManager::Instance.get();
    // At an ordinary start the car is already visible, on its layer and in place, so changing the
    // state is enough.
    if (!level || !level->IsRevived()) return;
    if (platform::MeshRenderer* r = meshRenderer.get()) r->enabled = true;
    // Undoes StartFalling; left on kFallingLayer, the revived car would go on meeting nothing.
    gameObject().layer = livingLayer;
    // Still kinematic from the end of the fall: it stands where it is put.
    transform().position(savedPosition);
    transform().localEulerAngles(savedAngles);
}

// Called when a failing drive has reached its end, before StartFalling, so the car is still
// upright on the road. The level is not told here but by the coroutine started last, once the car
// has dropped far enough.
void PlayerController::Player_Died() {
    SetPlayerState(Tolvane::PlayerState::Player_Died);
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->playerDied);
    CreateScreenshot();
    // Before physics tumbles the car: a revive stands it up as it drove.
    savedAngles = transform().localEulerAngles();
    StartCoroutine(CRWaitAndDisableMesh());
}

void PlayerController::Player_CompletedLevel() { SetPlayerState(Tolvane::PlayerState::Player_CompletedLevel); }

void PlayerController::CreateScreenshot() {}

// Runs alongside the drive coroutine that called Player_Died and may still be waiting or pushing
// the body. It checks the height until y is -20 or lower.
platform::Routine PlayerController::CRWaitAndDisableMesh() {
    co_await platform::WaitWhile([&] { return transform().position().y > kDeathHeight; });
    if (platform::MeshRenderer* r = meshRenderer.get()) r->enabled = false;
    // Frozen before the level hears of the death, so that a revive finds a body that stays where
    // it is put.
    if (platform::Rigidbody* body = rigid.get()) body->isKinematic(true);
    if (IngameManager* level = IngameManager::Instance.get()) level->HandlePlayerDied();
}

// --- turning -----------------------------------------------------------------------------------

void PlayerController::RotatePlayer(const Vector3& lookPos) {
    const Vector3 position = transform().position();
    // Taking the car's own height keeps the direction level, so a higher or lower target does not
    // pitch the car.
    const Vector3 target(lookPos.x, position.y, lookPos.z);
    const Vector3 direction = (target - position).normalized();
    // An earlier turn still running is left alone; the two blend towards their own ends.
    StartCoroutine(CRRotating(Quaternion::LookRotation(direction, Vector3::up())));
}

// The rotation comes by value because the coroutine outlives the call that started it. The tween's
// lambda may refer to locals, as they live in the coroutine's frame until it ends.
platform::Routine PlayerController::CRRotating(Quaternion endRotation) {
    const Quaternion startRotation = transform().localRotation();
    const float angle = Quaternion::Angle(startRotation, endRotation);
    // 0.5 degrees or less is not worth a turn.
    if (platform::Mathf::RoundToInt(angle) == 0) co_return;
    // The time grows with the angle, so the turning speed is constant: 90 degrees at 30 per second
    // take 3 seconds.
    const float rotateTime = angle / rotatingSpeed;
    co_await platform::Tween(
        rotateTime, [&](float f) { transform().localRotation(Quaternion::Lerp(startRotation, endRotation, f)); });
}

// --- driving -----------------------------------------------------------------------------------

void PlayerController::MoveToCenterOfPillar(const Vector3& endPos) { StartCoroutine(CRMovingToPos(endPos)); }

void PlayerController::MoveToTheendOfTheBridge(const Vector3& endPos, bool isTheBrigdeOverThePillar) {
    StartCoroutine(CRMovingOverTheBrigde(endPos, isTheBrigdeOverThePillar));
}

// Takes a fresh pair of trails for each drive. Without a pool manager the drive simply goes on
// without them, and either side may be missing on its own.
void PlayerController::AttachTrails() {
    PoolManager* pools = PoolManager::Instance.get();
    if (!pools) return;
    auto attach = [pools](platform::Transform* anchor) -> TrailController* {
        TrailController* trail = anchor ? pools->GetCarTrailRenderer() : nullptr;
        if (!trail) return nullptr;
        trail->transform().position(anchor->position());
        // Moved to the anchor first and parented with its world position kept, so the trail starts
        // at the anchor and then rides along with the car.
        trail->transform().SetParent(anchor, true);
        // A trail from the pool still holds the points of its last drive.
        if (platform::TrailRenderer* r = trail->trailRenderer.get()) r->Clear();
        // Switched on after it has been placed and cleared, so nothing is drawn from where it was
        // before.
        trail->gameObject().SetActive(true);
        trail->OnSetup();
        return trail;
    };
    // Null when there was no anchor or no trail to be had; DetachTrails checks for that.
    leftTrail = attach(leftTrailTrans.get());
    rightTrail = attach(rightTrailTrans.get());
}

// Left in the world where they are, to fade out by themselves.
void PlayerController::DetachTrails() {
    if (TrailController* trail = leftTrail.get()) trail->transform().SetParent(nullptr, true);
    if (TrailController* trail = rightTrail.get()) trail->transform().SetParent(nullptr, true);
    // Forgotten here, so LeftTrail and RightTrail return null between drives.
    leftTrail = nullptr;
    rightTrail = nullptr;
}

// The drive after a landing. Its time is distance over speed, 5 units at 10 per second taking half
// a second, so the car moves evenly whatever the length of the road.
platform::Routine PlayerController::CRMovingToPos(Vector3 endPos) {
    const Vector3 startPos = transform().position();
    const float movingTime = Vector3::Distance(startPos, endPos) / movingSpeed;
    // Told before the car moves, with the drive's length in seconds.
    if (IngameManager* level = IngameManager::Instance.get()) level->UpdatePillarPassed(movingTime);
    AttachTrails();
    co_await platform::Tween(movingTime, [&](float f) { transform().position(Vector3::Lerp(startPos, endPos, f)); });
    // Instance is looked up again rather than kept from above, because the level may have gone
    // while the drive was waiting.
    if (IngameManager* level = IngameManager::Instance.get()) level->CreateNextPillar();
    // The place a revive returns to. Failing drives leave it alone, so it stays at the end of the
    // last landing drive.
    savedPosition = transform().position();
    DetachTrails();
}

void PlayerController::StartFalling() {
    // Changed before physics takes over, so the freed body does not come to rest on the road it
    // stands on.
    gameObject().layer = kFallingLayer;
    if (platform::Rigidbody* body = rigid.get()) body->isKinematic(false);
}

// The drive for both failures. They share the way to endPos and part there: true leaves the road's
// end at speed, false waits a moment and is then pulled down.
platform::Routine PlayerController::CRMovingOverTheBrigde(Vector3 endPos, bool isTheBrigdeOverThePillar) {
    const Vector3 startPos = transform().position();
    const float movingTime = Vector3::Distance(startPos, endPos) / movingSpeed;
    AttachTrails();
    co_await platform::Tween(movingTime, [&](float f) { transform().position(Vector3::Lerp(startPos, endPos, f)); });
    DetachTrails();
    // Must come before StartFalling: it saves the angles while the car is still as it drove, and
    // starts the wait for the death height.
    Player_Died();

    if (isTheBrigdeOverThePillar) {
        // Off the road's end with the speed it drove at, tumbling.
        StartFalling();
        if (platform::Rigidbody* body = rigid.get()) {
            // Needs the body released by StartFalling, as a kinematic body ignores forces. An
            // impulse changes speed by its size over the mass: 10 gives a body of mass 1 a speed
            // of 10.
            body->AddForce(transform().forward() * movingSpeed, platform::ForceMode::Impulse);
            body->AddTorque(Vector3::forward() * kTumbleTorque, platform::ForceMode::Force);
        }
        co_return;
    }
    // The road is turned down in the same step that releases the car, ahead of the short delay.
    if (IngameManager* level = IngameManager::Instance.get()) level->RotateDownLastRoadPath();
    StartFalling();
    co_await platform::WaitSeconds{kShortFallDelay};
    if (platform::Rigidbody* body = rigid.get()) {
        // Replaces the velocity instead of adding to it, so whatever the car gathered during the
        // delay does not count.
        body->velocity(Vector3::down() * kShortFallSpeed);
        body->AddTorque(Vector3::forward() * kTumbleTorque, platform::ForceMode::Force);
    }
}

// --- content -----------------------------------------------------------------------------------

void PlayerController::Reflect(platform::TypeBuilder<PlayerController>& t) {
    t.Field("movingSpeed", &PlayerController::movingSpeed)
        .Field("rotatingSpeed", &PlayerController::rotatingSpeed)
        .Field("rigid", &PlayerController::rigid)
        .Field("meshFilter", &PlayerController::meshFilter)
        .Field("meshRenderer", &PlayerController::meshRenderer)
        .Field("meshCollider", &PlayerController::meshCollider)
        .Field("leftTrailTrans", &PlayerController::leftTrailTrans)
        .Field("rightTrailTrans", &PlayerController::rightTrailTrans);
    // The comparisons are negated so that NaN fails too. Both speeds are divisors for the drive
    // and turn times, so zero would give no usable duration.
    t.Check([](const PlayerController& self, const platform::ContentCheck& c) {
        if (!(self.movingSpeed > 0)) c.Fail("movingSpeed", "the car must drive at a positive speed");
        if (!(self.rotatingSpeed > 0)) c.Fail("rotatingSpeed", "the car must turn at a positive speed");
        // Without a body the car would stay at road height, the wait in CRWaitAndDisableMesh would
        // not end and the level would not hear of the death.
        if (!self.rigid) c.Fail("rigid", "the car needs its physics body: it falls through it");
        if (!self.gameObject().CompareTag("Player"))
            c.Fail("tag", "the car must be tagged \"Player\": coins know it by that");
        // Start would record this layer as livingLayer, and the car would then meet nothing even
        // while alive.
        if (self.gameObject().layer == kFallingLayer)
            c.Fail("layer",
                   "layer " + std::to_string(kFallingLayer) + " is kept for the falling car, which meets nothing");
    });
}

TOLVANE_REGISTER_COMPONENT(PlayerController);
