#pragma once
#include <vector>

#include "level/LevelConfig.h"
#include "level/PillarCreationData.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "services/GameEnums.h"
#include "services/GameEvents.h"

class PillarController;
class CenterPillarController;
class RoadPathController;

namespace Tolvane {
struct SoundClip;
}

// The level controller of the "Ingame" scene: picks the level and its configuration, plans the
// course, creates the pillars one by one and runs the level's state machine. The scene is
// reloaded for every attempt, so each run starts with a fresh controller; only the statics
// live on. The newest controller wins.
class IngameManager : public platform::Component, public Tolvane::LevelSession {
public:
    static inline platform::LocalRef<IngameManager> Instance;
    // What the screens, which sit above the level, hear of it: its scene is ready (the view
    // manager brings up the level's views), and its progress bar moves to `progress` over
    // `fillingTime` seconds.
    static inline platform::LocalEvent<> SceneReady;
    static inline platform::LocalEvent<float, float> ProgressChanged;

    // The environment of the coming levels, chosen in the environment picker; memory only.
    static Tolvane::PillarSurfaceType PillarSurfaceType() { return pillarSurfaceType_; }
    static void SetPillarSurfaceType(Tolvane::PillarSurfaceType type) { pillarSurfaceType_ = type; }

    // --- authored ---
    // Enter a number of level to test. Set back to 0 to disable this feature.
    int testingLevel = 0;
    // Ingame Config
    float reviveWaitTime = 5;
    float roadPlacingSpeed = 300;      // degrees per second of the road's tipping
    float platformMovingUpSpeed = 50;  // units per second of a new pillar's rise
    // Levels Config
    std::vector<Tolvane::LevelConfig> listLevelConfig;
    // Ingame References
    platform::MaterialPtr backgroundMaterial;  // its "_TintColor" is set per level
    platform::Ref<platform::Transform> completeLevelEffectsTrans;
    std::vector<platform::Ref<platform::ParticleSystem>> completeLevelEffects;

    // --- read by others ---
    int CurrentLevel() const { return currentLevel_; }
    // The level the next run plays: the stored one, 1 when it is missing or below 1.
    static int SavedLevel();
    int MaxCoinsInOneRoad() const { return maxCoinsInOneRoad_; }
    bool IsRevived() const { return isRevived_; }
    Tolvane::IngameState IngameState() const override { return gameState; }
    float ReviveWaitTime() const { return reviveWaitTime; }
    float RoadPlacingSpeed() const { return roadPlacingSpeed; }

    // --- state machine ---
    void PlayingGame();
    void Revive();
    void GameOver() override;
    void CompletedLevel();
    // Once the character's fall is over: the one revive of a level needs a ready rewarded video.
    void HandlePlayerDied();
    // After a rewarded video watched to its end during the revive offer.
    void SetContinueGame() override;

    void PlayBackgroundMusic(float delay);
    void StopBackgroundMusic(float delay);
    void PauseBackgroundMusic(float delay);
    void ResumeBackgroundMusic(float delay);
    platform::Routine CRPlayBGMusic(float delay);
    platform::Routine CRStopBGMusic(float delay);
    platform::Routine CRPauseBGMusic(float delay);
    platform::Routine CRResumeBGMusic(float delay);

    // --- course ---
    // The next planned pillar rises with its centre square and a fresh road stands at the edge
    // of the character's pillar; with nothing planned left, the level is completed.
    void CreateNextPillar();
    // The size draw's rule for a drawn r in [0, sum of frequencies]: the entry whose frequency
    // lies farthest from r, a tie going to the later entry; SMALL for an empty list.
    static Tolvane::PillarSizeType PickPillarSizeType(const std::vector<Tolvane::PillarSizeTypeFrequency>& list,
                                                      float r);
    Tolvane::FadingSquareSizeType GetFadingSquareSizeType(Tolvane::PillarSizeType pillarSizeType) const;
    Tolvane::CenterPillarSizeType GetCenterPillarSizeType(Tolvane::PillarSizeType pillarSizeType) const;
    void CreateFadingSquare(const platform::Vector3& position, Tolvane::PillarSizeType pillarSizeType);
    void CreateCoin(const platform::Vector3& position);
    void RotateDownLastRoadPath();
    PillarController* GetNewestPillarControl() const;
    CenterPillarController* GetNewestCenterPillarControl() const;
    // Counts a reached pillar and fills the HUD's level bar over fillingTime seconds.
    void UpdatePillarPassed(float fillingTime);

    // The planned pillars not created yet, front first.
    const std::vector<Tolvane::PillarCreationData>& ListPillarCreationData() const { return listPillarCreationData; }
    // Null when no config covers the level.
    const Tolvane::LevelConfig* CurrentLevelConfig() const;
    PillarController* PreviousPillarControl() const;
    RoadPathController* NewestRoadPathControl() const;
    float RoadPathScaleUpSpeed() const { return roadPathScaleUpSpeed; }
    int TotalPillars() const { return totalPillars; }
    int TotalPillarsPassed() const { return totalPillarsPassed; }

    void Awake() override;
    // The level start; it runs after the character's own start-up.
    void Start() override;
    void OnDestroy() override;
    int ExecutionOrder() const override { return 100; }
    static void Reflect(platform::TypeBuilder<IngameManager>& t);

private:
    void SetState(Tolvane::IngameState state);
    void PlanCourse(const Tolvane::LevelConfig& config);
    Tolvane::PillarSizeType GetPillarSizeType() const;
    // The level music of the current environment, or null when its clip is not set.
    const Tolvane::SoundClip* BackgroundClip() const;

    // The character, when there is one.
    platform::Vector3 PlayerPosition() const;
    void RotatePlayer(const platform::Vector3& lookPos);
    // The ad policy's answer; no policy reads as "not ready".
    bool IsRewardedVideoAdReady() const;
    // The screenshot is still to come and has no effect yet.
    void CreateScreenshot();

    static inline platform::EngineLocal<Tolvane::PillarSurfaceType> pillarSurfaceType_{
        Tolvane::PillarSurfaceType::GRASS};

    int currentLevel_ = 0;
    int maxCoinsInOneRoad_ = 0;
    bool isRevived_ = false;
    Tolvane::IngameState gameState = Tolvane::IngameState::Ingame_GameOver;
    std::vector<Tolvane::PillarCreationData> listPillarCreationData;
    int currentLevelConfig = -1;  // index into listLevelConfig, -1: none
    platform::Ref<PillarController> previousPillarControl;
    platform::Ref<PillarController> newestPillarControl;
    platform::Ref<RoadPathController> newestRoadPathControl;
    platform::Ref<CenterPillarController> newestCenterPillarControl;
    float roadPathScaleUpSpeed = 0;
    int totalPillars = 0;
    int totalPillarsPassed = 0;
};
