#include "level/IngameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "effects/EffectManager.h"
#include "effects/FadingSquareController.h"
#include "effects/ItemController.h"
#include "level/CenterPillarController.h"
#include "level/CourseContentCheck.h"
#include "level/LevelConfigReflect.h"
#include "level/PillarController.h"
#include "level/PoolManager.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/math/Quaternion.h"
#include "platform/render/RenderAssets.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"
#include "player/PlayerController.h"
#include "player/RoadPathController.h"
#include "services/GameEvents.h"
#include "services/PlayerPrefsKey.h"
#include "services/ServicesManager.h"
#include "services/SoundClip.h"
#include "services/SoundManager.h"

using platform::Ref;
using platform::Vector3;
using Tolvane::PillarDirection;
using Tolvane::PillarSizeType;

namespace {

// A new pillar starts this far below its place and rises to height 0.
constexpr float kRiseDepth = 20.f;
// The road accepts touch this long after its pillar has risen.
constexpr float kTouchAfterRise = 0.05f;
// World angles that turn a road's growing axis straight up.
const Vector3 kForwardRoadAngles(270.f, 0.f, 0.f);
const Vector3 kRightRoadAngles(0.f, 0.f, 90.f);
// Start of play, continue, revive offer; game over and completion stop at once.
constexpr float kMusicDelay = 0.5f;
constexpr float kMusicFadeIn = 2.f;
constexpr float kMusicFadeOut = 1.f;

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void IngameManager::Awake() {
    if (IngameManager* previous = Instance.get(); previous && previous != this)
        platform::Destroy(&previous->gameObject());
    Instance = this;
    Tolvane::GameEvents::SetLevel(this, this);
}

void IngameManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void IngameManager::Start() {
    platform::Time::targetFrameRate(60);
    SceneReady.Invoke();
    if (Tolvane::CoinManager* coins = Tolvane::ServicesManager::Coins()) coins->ResetCollectedCoins();
    if (platform::Transform* effects = completeLevelEffectsTrans.get()) effects->gameObject().SetActive(false);

    if (!platform::Prefs::HasKey(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK))
        platform::Prefs::SetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, 1);
    currentLevel_ = testingLevel != 0 ? testingLevel : SavedLevel();

    for (size_t i = 0; i < listLevelConfig.size(); ++i) {
        const Tolvane::LevelConfig& config = listLevelConfig[i];
        if (config.minLevel > currentLevel_ || currentLevel_ >= config.maxLevel) continue;
        currentLevelConfig = static_cast<int>(i);
        maxCoinsInOneRoad_ = config.maxCoinsOnOneRoad;
        roadPathScaleUpSpeed = platform::Random::Range(config.minRoadPathScalingSpeed, config.maxRoadPathScalingSpeed);
        totalPillars = static_cast<int>(config.listPillarConfig.size());
        if (backgroundMaterial) backgroundMaterial->SetColor("_TintColor", config.backgroundColor);
        PlanCourse(config);
        // What the course can have in use at once is made now, not in play.
        if (PoolManager* pools = PoolManager::Instance.get()) pools->Prefill(pillarSurfaceType_, config);
        if (EffectManager* effects = EffectManager::Instance.get()) {
            effects->PrefillBursts(config.maxCoinsOnOneRoad);
            for (const Tolvane::PillarSizeTypeFrequency& f : config.listPillarSizeTypeFrequency)
                if (f.appearanceFrequency > 0)
                    effects->PrefillSquares(Tolvane::ToFadingSquareSizeType(f.pillarSizeType));
        }
        break;
    }

    if (PoolManager* pools = PoolManager::Instance.get()) {
        if (PillarController* first = pools->GetPillarControl(pillarSurfaceType_, PillarSizeType::NORMAL)) {
            first->transform().position(PlayerPosition());
            first->gameObject().SetActive(true);
            previousPillarControl = first;
        }
    }
    PlayingGame();
}

int IngameManager::SavedLevel() {
    return std::max(1, platform::Prefs::GetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, 1));
}

const Tolvane::LevelConfig* IngameManager::CurrentLevelConfig() const {
    return currentLevelConfig >= 0 ? &listLevelConfig[static_cast<size_t>(currentLevelConfig)] : nullptr;
}

PillarController* IngameManager::PreviousPillarControl() const { return previousPillarControl.get(); }
RoadPathController* IngameManager::NewestRoadPathControl() const { return newestRoadPathControl.get(); }
PillarController* IngameManager::GetNewestPillarControl() const { return newestPillarControl.get(); }
CenterPillarController* IngameManager::GetNewestCenterPillarControl() const { return newestCenterPillarControl.get(); }

// --- state machine -----------------------------------------------------------------------------

void IngameManager::SetState(Tolvane::IngameState state) {
    if (gameState == state) return;
    gameState = state;
    platform::Trace::Event("state").Str("state", Tolvane::ToString(state)).Int("level", currentLevel_);
    Tolvane::GameEvents::GameStateChanged.Invoke(state);
}

void IngameManager::PlayingGame() {
    SetState(Tolvane::IngameState::Ingame_Playing);
    if (isRevived_) {
        ResumeBackgroundMusic(kMusicDelay);
        // The same gap again: the last road stands up anew, touch back after 0.1 s.
        if (RoadPathController* road = newestRoadPathControl.get()) {
            road->gameObject().SetActive(true);
            road->OnReset();
            road->OnSetup(roadPathScaleUpSpeed, 0.1f);
        }
        return;
    }
    CreateNextPillar();
    PlayBackgroundMusic(kMusicDelay);
}

void IngameManager::Revive() {
    SetState(Tolvane::IngameState::Ingame_Revive);
    PauseBackgroundMusic(kMusicDelay);
}

void IngameManager::GameOver() {
    SetState(Tolvane::IngameState::Ingame_GameOver);
    StopBackgroundMusic(0.f);
}

void IngameManager::CompletedLevel() {
    SetState(Tolvane::IngameState::Ingame_CompletedLevel);
    StopBackgroundMusic(0.f);
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->passedLevel);
    CreateScreenshot();
    // The last level there is stays the last: one more would wrap to the most negative.
    const int nextLevel = currentLevel_ < std::numeric_limits<int>::max() ? currentLevel_ + 1 : currentLevel_;
    // The level and whatever its end pays are stored together.
    platform::SettingsStore::Scope completion;
    if (testingLevel == 0) platform::Prefs::SetInt(Tolvane::PlayerPrefsKey::SAVED_LEVEL_PPK, nextLevel);
    if (platform::Transform* effects = completeLevelEffectsTrans.get()) {
        effects->gameObject().SetActive(true);
        if (PillarController* finish = previousPillarControl.get()) effects->position(finish->transform().position());
    }
    for (const Ref<platform::ParticleSystem>& effect : completeLevelEffects)
        if (platform::ParticleSystem* p = effect.get()) p->Play();
}

void IngameManager::HandlePlayerDied() {
    // IsRevived first: a second death never asks the ad policy.
    if (isRevived_ || !IsRewardedVideoAdReady())
        GameOver();
    else
        Revive();
}

void IngameManager::SetContinueGame() {
    // Set before the event of the continue, which the character reads.
    isRevived_ = true;
    PlayingGame();
}

// --- music -------------------------------------------------------------------------------------

void IngameManager::PlayBackgroundMusic(float delay) { StartCoroutine(CRPlayBGMusic(delay)); }
void IngameManager::StopBackgroundMusic(float delay) { StartCoroutine(CRStopBGMusic(delay)); }
void IngameManager::PauseBackgroundMusic(float delay) { StartCoroutine(CRPauseBGMusic(delay)); }
void IngameManager::ResumeBackgroundMusic(float delay) { StartCoroutine(CRResumeBGMusic(delay)); }

const Tolvane::SoundClip* IngameManager::BackgroundClip() const {
    const Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound();
    if (!sound) return nullptr;
    const Tolvane::SoundClip* clip = nullptr;
    switch (pillarSurfaceType_) {
        case Tolvane::PillarSurfaceType::GRASS: clip = &sound->background_1; break;
        case Tolvane::PillarSurfaceType::ROCK: clip = &sound->background_2; break;
        case Tolvane::PillarSurfaceType::SAND: clip = &sound->background_3; break;
        case Tolvane::PillarSurfaceType::ICE: clip = &sound->background_4; break;
        case Tolvane::PillarSurfaceType::SQUARE_CYAN: clip = &sound->background_5; break;
        case Tolvane::PillarSurfaceType::SQUARE_RED: clip = &sound->background_6; break;
    }
    return clip && clip->audioClip ? clip : nullptr;
}

// A zero delay acts in the same step; the clip check only decides whether the routines act.
platform::Routine IngameManager::CRPlayBGMusic(float delay) {
    if (delay > 0) co_await platform::WaitSeconds{delay};
    // A level that ended meanwhile (an empty course completes inside PlayingGame) gets no music.
    if (gameState != Tolvane::IngameState::Ingame_Playing) co_return;
    if (const Tolvane::SoundClip* clip = BackgroundClip())
        Tolvane::ServicesManager::Sound()->PlayMusic(*clip, kMusicFadeIn);
}

platform::Routine IngameManager::CRStopBGMusic(float delay) {
    if (delay > 0) co_await platform::WaitSeconds{delay};
    if (BackgroundClip()) Tolvane::ServicesManager::Sound()->StopMusic(kMusicFadeOut);
}

platform::Routine IngameManager::CRPauseBGMusic(float delay) {
    if (delay > 0) co_await platform::WaitSeconds{delay};
    if (BackgroundClip()) Tolvane::ServicesManager::Sound()->PauseMusic();
}

platform::Routine IngameManager::CRResumeBGMusic(float delay) {
    if (delay > 0) co_await platform::WaitSeconds{delay};
    if (BackgroundClip()) Tolvane::ServicesManager::Sound()->ResumeMusic();
}

// --- course ------------------------------------------------------------------------------------

void IngameManager::PlanCourse(const Tolvane::LevelConfig& config) {
    const std::vector<Tolvane::PillarConfig>& configs = config.listPillarConfig;
    const int n = static_cast<int>(configs.size());
    listPillarCreationData.clear();
    listPillarCreationData.reserve(configs.size());
    bool anyForward = false;
    for (const Tolvane::PillarConfig& c : configs)
        anyForward = anyForward || c.pillarDirection == PillarDirection::FORWARD;
    // Content is checked for this at load; a config made in code without a FORWARD entry gets
    // an empty course instead of a draw that never ends.
    if (!anyForward) return;

    // A random order of all indices whose first names a FORWARD config, by rejection: every
    // index draw happens before the first distance draw.
    std::vector<int> order;
    order.reserve(configs.size());
    std::vector<bool> taken(configs.size(), false);
    while (static_cast<int>(order.size()) < n) {
        const int r = platform::Random::Range(0, n);
        if (taken[static_cast<size_t>(r)]) continue;
        if (order.empty() && configs[static_cast<size_t>(r)].pillarDirection != PillarDirection::FORWARD) continue;
        taken[static_cast<size_t>(r)] = true;
        order.push_back(r);
    }
    // Directions follow the shuffle, distance ranges the authored order.
    for (int i = 0; i < n; ++i) {
        const Tolvane::PillarConfig& distanceFrom = configs[static_cast<size_t>(i)];
        Tolvane::PillarCreationData data;
        data.SetPillarDirection(configs[static_cast<size_t>(order[static_cast<size_t>(i)])].pillarDirection);
        data.SetPillarDistance(static_cast<float>(
            platform::Random::Range(distanceFrom.minPillarDistance, distanceFrom.maxPillarDistance)));
        listPillarCreationData.push_back(data);
    }
}

// Farthest, not nearest, and ties to the later entry: that is how the levels were tuned, so it stays.
// Frequencies are authored as decimals that floats only approximate (0.1 and 0.9 do not lie
// equally far from 0.5 in binary), so distances this close count as a tie.
PillarSizeType IngameManager::PickPillarSizeType(const std::vector<Tolvane::PillarSizeTypeFrequency>& list, float r) {
    constexpr float kTie = 1e-6f;
    float best = 0;
    PillarSizeType result = PillarSizeType::SMALL;
    for (const Tolvane::PillarSizeTypeFrequency& f : list) {
        const float dist = std::fabs(f.appearanceFrequency - r);
        if (best - kTie <= dist) {
            best = dist;
            result = f.pillarSizeType;
        }
    }
    return result;
}

PillarSizeType IngameManager::GetPillarSizeType() const {
    const Tolvane::LevelConfig* config = CurrentLevelConfig();
    if (!config) return PillarSizeType::SMALL;
    float sum = 0;
    for (const Tolvane::PillarSizeTypeFrequency& f : config->listPillarSizeTypeFrequency) sum += f.appearanceFrequency;
    return PickPillarSizeType(config->listPillarSizeTypeFrequency, platform::Random::Range(0.f, sum));
}

Tolvane::FadingSquareSizeType IngameManager::GetFadingSquareSizeType(PillarSizeType pillarSizeType) const {
    return Tolvane::ToFadingSquareSizeType(pillarSizeType);
}

Tolvane::CenterPillarSizeType IngameManager::GetCenterPillarSizeType(PillarSizeType pillarSizeType) const {
    return Tolvane::ToCenterPillarSizeType(pillarSizeType);
}

void IngameManager::CreateNextPillar() {
    if (listPillarCreationData.empty()) {
        CompletedLevel();
        return;
    }
    PoolManager* pools = PoolManager::Instance.get();
    // Drawn for every pillar, the finish pillar's draw included, so the sequence of draws
    // does not depend on which pillar is last.
    PillarSizeType size = GetPillarSizeType();
    PillarController* pillar = nullptr;
    if (pools) {
        if (listPillarCreationData.size() == 1) {
            pillar = pools->GetFinishedPillarControl(pillarSurfaceType_);
            size = PillarSizeType::MEDIUM;
        } else {
            pillar = pools->GetPillarControl(pillarSurfaceType_, size);
        }
        // Content is checked to make these impossible; should one slip through, a NORMAL pillar
        // of the surface still carries the level on.
        if (!pillar) pillar = pools->GetPillarControl(pillarSurfaceType_, PillarSizeType::NORMAL);
    }
    // Without any pillar there is nothing to lay a road to: the call has no effect.
    if (!pillar) return;

    const Tolvane::PillarCreationData data = listPillarCreationData.front();
    PillarController* previous = previousPillarControl.get();
    const Vector3 direction = data.PillarDirection() == PillarDirection::RIGHT ? Vector3::right() : Vector3::forward();
    const Vector3 from = previous ? previous->transform().position() : PlayerPosition();
    const Vector3 target = from + direction * data.PillarDistance();
    const Vector3 start = target + Vector3(0.f, -kRiseDepth, 0.f);
    const float riseTime = kRiseDepth / platformMovingUpSpeed;

    pillar->transform().position(start);
    pillar->gameObject().SetActive(true);
    pillar->StartCoroutine(pillar->CRMovingUp(riseTime));

    newestCenterPillarControl = nullptr;
    if (CenterPillarController* square = pools->GetCenterPillarControl(GetCenterPillarSizeType(size))) {
        square->transform().position(pillar->transform().position());
        square->transform().SetParent(&pillar->transform(), true);
        square->gameObject().SetActive(true);
        square->StartFading();
        newestCenterPillarControl = square;
    }

    RotatePlayer(start);
    newestPillarControl = pillar;

    // The road stands on the edge of the character's pillar, facing the new one.
    RoadPathController* road = nullptr;
    if (previous) {
        if (data.PillarDirection() == PillarDirection::RIGHT) {
            road = pools->GetRightRoadPathControl();
            if (road) {
                road->transform().position(previous->GetRightCornerPosition());
                road->transform().eulerAngles(kRightRoadAngles);
            }
        } else {
            road = pools->GetForwardRoadPathControl();
            if (road) {
                road->transform().position(previous->GetForwardCornerPosition());
                road->transform().eulerAngles(kForwardRoadAngles);
            }
        }
    }
    if (road) {
        road->gameObject().SetActive(true);
        road->OnSetup(roadPathScaleUpSpeed, riseTime + kTouchAfterRise);
    }
    newestRoadPathControl = road;
    previousPillarControl = pillar;
    listPillarCreationData.erase(listPillarCreationData.begin());

    platform::Trace::Event("pillar")
        .Str("direction", Tolvane::ToString(data.PillarDirection()))
        .Int("distance", static_cast<long long>(data.PillarDistance()))
        .Str("size", Tolvane::ToString(size))
        .Str("surface", Tolvane::ToString(pillar ? pillar->PillarSurfaceType() : pillarSurfaceType_))
        .Int("left", static_cast<long long>(listPillarCreationData.size()));
}

void IngameManager::CreateFadingSquare(const Vector3& position, PillarSizeType pillarSizeType) {
    EffectManager* effects = EffectManager::Instance.get();
    if (!effects) return;
    FadingSquareController* square = effects->GetFadingSquareControl(GetFadingSquareSizeType(pillarSizeType));
    if (!square) return;
    square->transform().position(position);
    square->gameObject().SetActive(true);
    square->ScaleAndFadeOut();
}

void IngameManager::CreateCoin(const Vector3& position) {
    PoolManager* pools = PoolManager::Instance.get();
    ItemController* coin = pools ? pools->GetCoinControl() : nullptr;
    if (!coin) return;
    coin->transform().position(position);
    coin->gameObject().SetActive(true);
    coin->OnSetup();
}

void IngameManager::RotateDownLastRoadPath() {
    if (RoadPathController* road = newestRoadPathControl.get()) road->RotateDown();
}

void IngameManager::UpdatePillarPassed(float fillingTime) {
    ++totalPillarsPassed;
    const float progress =
        totalPillars > 0 ? static_cast<float>(totalPillarsPassed) / static_cast<float>(totalPillars) : 1.f;
    ProgressChanged.Invoke(progress, fillingTime);
}

// --- the character -----------------------------------------------------------------------------

// Without a character the first pillar stands at the scene's origin.
Vector3 IngameManager::PlayerPosition() const {
    const PlayerController* player = PlayerController::Instance.get();
    return player ? player->transform().position() : Vector3::zero();
}

void IngameManager::RotatePlayer(const Vector3& lookPos) {
    if (PlayerController* player = PlayerController::Instance.get()) player->RotatePlayer(lookPos);
}

bool IngameManager::IsRewardedVideoAdReady() const {
    Tolvane::AdManager* ads = Tolvane::ServicesManager::Ads();
    return ads && ads->IsRewardedVideoAdReady();
}

// --- the share service -------------------------------------------------------------------------

// The share service takes the end screen's screenshot from here once it exists.
void IngameManager::CreateScreenshot() {}

void IngameManager::Reflect(platform::TypeBuilder<IngameManager>& t) {
    t.Field("testingLevel", &IngameManager::testingLevel)
        .Field("reviveWaitTime", &IngameManager::reviveWaitTime)
        .Field("roadPlacingSpeed", &IngameManager::roadPlacingSpeed)
        .Field("platformMovingUpSpeed", &IngameManager::platformMovingUpSpeed)
        .Field("listLevelConfig", &IngameManager::listLevelConfig)
        .Field("backgroundMaterial", &IngameManager::backgroundMaterial)
        .Field("completeLevelEffectsTrans", &IngameManager::completeLevelEffectsTrans)
        .Field("completeLevelEffects", &IngameManager::completeLevelEffects);
    t.Check([](const IngameManager& self, const platform::ContentCheck& c) {
        if (!(self.platformMovingUpSpeed > 0))
            c.Fail("platformMovingUpSpeed", "a pillar must rise at a positive speed");
        if (!(self.roadPlacingSpeed > 0)) c.Fail("roadPlacingSpeed", "a road must tip at a positive speed");
        if (!(self.reviveWaitTime >= 0)) c.Fail("reviveWaitTime", "cannot be negative");
        if (self.testingLevel < 0) c.Fail("testingLevel", "0 turns it off; a level number is positive");
        Tolvane::CheckCourseContent(self, c);
    });
}

TOLVANE_REGISTER_COMPONENT(IngameManager);
