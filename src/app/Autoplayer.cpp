#include "app/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "level/CenterPillarController.h"
#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/RatingPrompt.h"
#include "platform/input/Input.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "player/RoadPathController.h"
#include "screens/DailyRewardViewController.h"
#include "screens/EndGameViewController.h"
#include "screens/HomeViewController.h"
#include "screens/IngameViewController.h"
#include "screens/ReviveViewController.h"
#include "screens/ViewManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"

using platform::Vector3;

namespace {

// The road's judging margins.
constexpr float kOvershootMargin = RoadPathController::kOvershootMargin;
constexpr float kShortMargin = RoadPathController::kShortMargin;
// How far beyond the far edge a long road ends.
constexpr float kLongBeyond = 2.f;
// How long a player looks at the home screen before pressing play.
constexpr double kHomeLook = 1.0;
// How long a panel takes to come in and be read.
constexpr double kPanelLook = 1.5;
// The revive offer (its count shows 4 by then) and the end of a level, whose bars have unfolded.
constexpr double kReviveLook = 1.5;
constexpr double kEndLook = 1.2;

struct Span {
    float lo, hi;
};

int GrowthAxis(const RoadPathController& road) {
    return road.RoadPathType() == Tolvane::RoadPathType::RIGHT_ROAD_PATH ? 0 : 2;
}

// Length of the road's mesh along its growth axis: the laid road's extent per unit of scale.
float MeshLength(const RoadPathController& road) {
    const platform::MeshRenderer* r = road.meshRenderer.get();
    if (!r || !r->mesh) return 1.f;
    return r->mesh->bounds().size()[GrowthAxis(road)];
}

float CurrentLength(const RoadPathController& road) { return road.transform().localScale()[GrowthAxis(road)]; }

// Presses and lets go on a control's centre within one frame; false when it is not on screen.
bool Tap(const platform::GameObject* control) { return control && platform::EventSystem::TapControl(control->name); }

const IngameViewController* IngameView() {
    const ViewManager* views = ViewManager::Instance.get();
    return views ? views->IngameViewController() : nullptr;
}

bool Up(const platform::Component* view) { return view && view->gameObject().activeInHierarchy(); }

// Seconds since `since` was first seen set; sets it now when unset.
double Looked(double& since) {
    const double now = platform::Time::timeAsDouble();
    if (since < 0) since = now;
    return now - since + 1e-9;
}

}  // namespace

bool Autoplayer::ParseMode(std::string_view name, Mode& mode) {
    if (name == "center")
        mode = Mode::Center;
    else if (name == "edge")
        mode = Mode::Edge;
    else if (name == "short")
        mode = Mode::Short;
    else if (name == "long")
        mode = Mode::Long;
    else if (name == "random")
        mode = Mode::Random;
    else
        return false;
    return true;
}

Autoplayer::Autoplayer(Mode mode, uint64_t seed, std::optional<int> levels)
    : mode_(mode), current_(mode), state_(seed ^ 0x6a09e667f3bcc909ULL), levels_(levels) {}

// splitmix64: small, and the same everywhere.
Autoplayer::Mode Autoplayer::Draw() {
    state_ += 0x9e3779b97f4a7c15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<Mode>(z % 4);
}

float Autoplayer::PlanLength(const IngameManager& level, const RoadPathController& road, float step) {
    const PillarController* pillar = level.GetNewestPillarControl();
    if (!pillar) return 0;
    const int axis = GrowthAxis(road);
    const float start = road.transform().position()[axis];
    const float nearEdge = RoadPathController::NearEdge(*pillar, axis);
    const float farEdge = RoadPathController::FarEdge(*pillar, axis);
    float squareNear = pillar->transform().position()[axis];
    float squareFar = squareNear;
    if (const CenterPillarController* square = level.GetNewestCenterPillarControl()) {
        squareNear = RoadPathController::NearEdge(*square, axis);
        squareFar = RoadPathController::FarEdge(*square, axis);
    }

    current_ = mode_ == Mode::Random ? Draw() : mode_;
    Span spans[2];
    int count = 1;
    switch (current_) {
        case Mode::Center: spans[0] = {squareNear, squareFar}; break;
        case Mode::Edge:
            spans[0] = {nearEdge - kShortMargin, squareNear};
            spans[1] = {squareFar, farEdge + kOvershootMargin};
            count = 2;
            break;
        case Mode::Short: spans[0] = {start, std::max(start, nearEdge - kShortMargin)}; break;
        case Mode::Long:
        case Mode::Random: spans[0] = {farEdge + kOvershootMargin, farEdge + kOvershootMargin + 2 * kLongBeyond}; break;
    }

    // Ends reachable in whole frames: start + n × (one frame's growth). Take the n whose end is
    // deepest inside a span; failing that, the one nearest to a span's middle.
    const float perFrame = step * MeshLength(road);
    if (!(perFrame > 0)) return 0;
    float bestLength = 0, bestScore = -1e30f;
    for (int i = 0; i < count; ++i) {
        const Span s = spans[i];
        const float middle = (s.lo + s.hi) * 0.5f;
        const int centreN = std::max(0, static_cast<int>(std::lround((middle - start) / perFrame)));
        for (int n = std::max(0, centreN - 2); n <= centreN + 2; ++n) {
            const float e = start + static_cast<float>(n) * perFrame;
            const float margin = std::min(e - s.lo, s.hi - e);
            const float score = margin >= 0 ? margin : -std::fabs(e - middle) - 1e6f;
            if (score > bestScore) {
                bestScore = score;
                bestLength = static_cast<float>(n) * step;
            }
        }
    }
    return bestLength;
}

bool Autoplayer::TapAfter(const char* name, double wait, double now) {
    if (now - homeSince_ < wait - 1e-9 || !platform::EventSystem::TapControl(name)) return false;
    homeSince_ = now;
    return true;
}

bool Autoplayer::FeedRatingQuestion() {
    if (!platform::RatingPrompt::IsOpen()) {
        ratingSince_ = -1;
        return false;
    }
    const double now = platform::Time::timeAsDouble();
    if (ratingSince_ < 0) ratingSince_ = now;
    if (now - ratingSince_ >= kPanelLook - 1e-9 && platform::EventSystem::TapControl("DialogLater")) ratingSince_ = now;
    return true;
}

bool Autoplayer::FeedHome() {
    const ViewManager* views = ViewManager::Instance.get();
    const HomeViewController* home = views ? views->HomeViewController() : nullptr;
    if (!home || !home->gameObject().activeInHierarchy()) {
        homeSince_ = -1;
        homeStep_ = HomeStep::Look;
        return false;
    }
    const double now = platform::Time::timeAsDouble();
    if (homeSince_ < 0) homeSince_ = now;
    switch (homeStep_) {
        case HomeStep::Look:
            if (!dailyVisited_) {
                if (TapAfter("RewardButton", kHomeLook, now)) {
                    dailyVisited_ = true;
                    homeStep_ = HomeStep::Daily;
                }
            } else if (TapAfter("PlayButton", kHomeLook, now)) {
                homeStep_ = HomeStep::Picker;
            }
            break;
        case HomeStep::Daily: {
            // The panel is in once its slide is over; a day still waiting is left for later.
            const DailyRewardViewController* daily = home->dailyRewardViewControl.get();
            const platform::Button* claim = daily ? daily->claimBtn.get() : nullptr;
            if (now - homeSince_ < kPanelLook - 1e-9) break;
            if (claim && claim->interactable) {
                if (TapAfter("ClaimButton", kPanelLook, now)) homeStep_ = HomeStep::DailyClose;
            } else {
                homeStep_ = HomeStep::DailyClose;
            }
            break;
        }
        case HomeStep::DailyClose:
            if (TapAfter("DailyClose", kPanelLook, now)) homeStep_ = HomeStep::BackHome;
            break;
        case HomeStep::BackHome:
            if (TapAfter("PlayButton", kHomeLook, now)) homeStep_ = HomeStep::Picker;
            break;
        case HomeStep::Picker:
            if (TapAfter("EnvGrass", kPanelLook, now)) homeStep_ = HomeStep::Done;
            break;
        case HomeStep::Done: break;
    }
    return true;
}

bool Autoplayer::FeedRevive(const IngameManager* level) {
    const IngameViewController* ingame = IngameView();
    const ReviveViewController* revive = ingame ? ingame->reviveViewControl.get() : nullptr;
    if (!Up(revive) || !level || level->IngameState() != Tolvane::IngameState::Ingame_Revive) {
        reviveSince_ = -1;
        reviveTapped_ = false;
        return Up(revive);
    }
    if (reviveTapped_ || Looked(reviveSince_) < kReviveLook) return true;
    // In random mode one offer in four is declined.
    const bool decline = mode_ == Mode::Random && Draw() == Mode::Short;
    const platform::RectTransform* button = decline ? revive->closeBtnTrans.get() : revive->reviveBtnTrans.get();
    reviveTapped_ = Tap(button ? &button->gameObject() : nullptr);
    return true;
}

bool Autoplayer::FeedEndScreen() {
    const IngameViewController* ingame = IngameView();
    const EndGameViewController* end = ingame ? ingame->endGameViewControl.get() : nullptr;
    if (!Up(end)) {
        endSince_ = -1;
        doubleTapped_ = claimTapped_ = leftEnd_ = false;
        return false;
    }
    if (leftEnd_ || Looked(endSince_) < kEndLook) return true;
    const platform::RectTransform* mid = end->midBarViewTrans.get();
    if (mid && mid->gameObject().activeInHierarchy()) {
        const platform::GameObject* doubleBtn = end->doubleCoinsBtn.get();
        if (!doubleTapped_ && doubleBtn && doubleBtn->activeInHierarchy()) {
            doubleTapped_ = Tap(doubleBtn);
            return true;
        }
        const platform::GameObject* claim = end->claimCoinsBtn.get();
        const platform::Button* button = claim ? claim->GetComponent<platform::Button>() : nullptr;
        // Held while the doubling is on its way.
        if (!claimTapped_ && button && button->interactable) claimTapped_ = Tap(claim);
        return true;
    }
    // Claimed (or nothing to claim): once the counts are over, on to the next level, or stop.
    Tolvane::RewardCoinManager* counters = Tolvane::ServicesManager::RewardCoins();
    if (counters && counters->IsCounting()) return true;
    if (levels_ && levelsEnded_ >= *levels_) {
        platform::Application::Quit();
        leftEnd_ = true;
        return true;
    }
    const platform::RectTransform* play = end->playBtnTrans.get();
    leftEnd_ = Tap(play ? &play->gameObject() : nullptr);
    return true;
}

// Each level ends once; without an end-of-level screen to leave, the run stops right there.
void Autoplayer::CountEndedLevel(IngameManager* level) {
    if (!level || level == endedLevel_.get()) return;
    const Tolvane::IngameState state = level->IngameState();
    if (state != Tolvane::IngameState::Ingame_GameOver && state != Tolvane::IngameState::Ingame_CompletedLevel) return;
    endedLevel_ = level;
    ++levelsEnded_;
    const IngameViewController* ingame = IngameView();
    if (levels_ && levelsEnded_ >= *levels_ && !(ingame && ingame->endGameViewControl)) platform::Application::Quit();
}

// The pointer as the last frame latched it still reads here, before this frame's input.
void Autoplayer::WatchProgress() {
    const double now = platform::Time::unscaledTime();
    if (platform::Input::GetMouseButtonDown(0) || platform::Input::GetMouseButtonUp(0) ||
        platform::AdNetworks::Showing() || levelsEnded_ != progressLevels_) {
        lastProgress_ = now;
        progressLevels_ = levelsEnded_;
        return;
    }
    if (!stallError_.empty() || now - lastProgress_ < kStallSeconds) return;
    const platform::Scene& scene = platform::SceneManager::GetActiveScene();
    stallError_ = "autoplay: no progress for " + std::to_string(static_cast<int>(kStallSeconds)) +
                  " s of game time, on scene \"" + scene.name() + "\" after " + std::to_string(levelsEnded_) +
                  " levels ended (nothing to press, tap or wait for)";
    platform::Application::Quit();
}

void Autoplayer::Feed() {
    WatchProgress();
    IngameManager* level = IngameManager::Instance.get();
    CountEndedLevel(level);
    // Under a full-screen ad the player waits for it to end; a screen takes taps, not holds.
    if (platform::AdNetworks::Showing() || FeedRatingQuestion() || FeedHome() || FeedRevive(level) || FeedEndScreen()) {
        if (holding_) platform::Input::Release();
        holding_ = false;
        return;
    }
    RoadPathController* road = level ? level->NewestRoadPathControl() : nullptr;
    const bool playing = level && level->IngameState() == Tolvane::IngameState::Ingame_Playing;
    if (!playing || !road || !road->gameObject().activeInHierarchy() || road->IsTouchDisabled()) {
        // Nothing to grow, or the road we held was judged or replaced.
        if (holding_) platform::Input::Release();
        holding_ = false;
        return;
    }
    const float step = road->GrowingSpeed() * platform::Time::deltaTime();
    if (!holding_ || road_.get() != road) {
        target_ = PlanLength(*level, *road, step);
        road_ = road;
        holding_ = true;
        platform::Input::Press();
    }
    // Let go now, or grow one more frame: whichever ends nearer the planned length. A plan of
    // zero length presses and lets go in the same frame, which the road reads as a release.
    const float length = CurrentLength(*road);
    if (std::fabs(length - target_) <= std::fabs(length + step - target_)) {
        platform::Input::Release();
        holding_ = false;
    }
}
