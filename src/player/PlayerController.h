#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "services/GameEnums.h"

class TrailController;

// The player's car: wears the selected skin, turns towards each new pillar, drives across a laid
// road (to the pillar's centre after a landing, to the road's end after an overshoot or a short
// road), falls, and tells the level controller once it is 20 below the course. On a revive it
// stands where its last landing drive ended. One per level scene; the newest one wins.
class PlayerController : public platform::Component {
public:
    static inline platform::LocalRef<PlayerController> Instance;

    // A falling car is put on this layer, which meets nothing at all: it cannot come to rest on
    // a pillar or a road (and never reaches the object resetter), so every failing drive ends
    // below the death height.
    static constexpr int kFallingLayer = 31;

    // Authored.
    float movingSpeed = 10;    // units per second
    float rotatingSpeed = 30;  // degrees per second
    platform::Ref<platform::Rigidbody> rigid;
    // The engine's renderer carries the mesh, so the "mesh filter" is a renderer too.
    platform::Ref<platform::MeshRenderer> meshFilter;
    platform::Ref<platform::MeshRenderer> meshRenderer;
    platform::Ref<platform::MeshCollider> meshCollider;
    platform::Ref<platform::Transform> leftTrailTrans;
    platform::Ref<platform::Transform> rightTrailTrans;

    Tolvane::PlayerState PlayerState() const { return playerState; }
    platform::Vector3 SavedPosition() const { return savedPosition; }
    platform::Vector3 SavedAngles() const { return savedAngles; }
    TrailController* LeftTrail() const;
    TrailController* RightTrail() const;

    // Turns the car, over time, to face lookPos horizontally.
    void RotatePlayer(const platform::Vector3& lookPos);
    // After a landing: drive to endPos, then ask for the next pillar.
    void MoveToCenterOfPillar(const platform::Vector3& endPos);
    // After an overshoot (true) or a short road (false): drive to endPos, then fall.
    void MoveToTheendOfTheBridge(const platform::Vector3& endPos, bool isTheBrigdeOverThePillar);

    platform::Routine CRRotating(platform::Quaternion endRotation);
    platform::Routine CRMovingToPos(platform::Vector3 endPos);
    platform::Routine CRMovingOverTheBrigde(platform::Vector3 endPos, bool isTheBrigdeOverThePillar);
    platform::Routine CRWaitAndDisableMesh();

    void Awake() override;
    void OnEnable() override;
    // The start-up; before the level controller's, which enters Ingame_Playing.
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    int ExecutionOrder() const override { return 0; }
    static void Reflect(platform::TypeBuilder<PlayerController>& t);

private:
    void SetPlayerState(Tolvane::PlayerState state);
    void Player_Living();
    void Player_Died();
    void Player_CompletedLevel();
    void GameManager_GameStateChanged(Tolvane::IngameState state);
    void AttachTrails();
    void DetachTrails();
    // The car leaves its kinematic drive and falls on its own.
    void StartFalling();
    // The sharing service takes the end screen's screenshot from here once it exists.
    void CreateScreenshot();

    Tolvane::PlayerState playerState = Tolvane::PlayerState::Player_Prepare;
    platform::Ref<TrailController> leftTrail;
    platform::Ref<TrailController> rightTrail;
    platform::Vector3 savedPosition{};
    platform::Vector3 savedAngles{};
    int livingLayer = 0;
};
