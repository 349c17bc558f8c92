#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"

class RoadPathController;
class IngameManager;

// The built-in player of --autoplay. Once per frame, before the pointer is latched, it looks at
// the level's newest road and target pillar and holds the pointer for as long as it takes the
// road to end where its mode says:
//   center  strictly inside the centre square
//   edge    on the pillar, outside the centre square
//   short   before the near edge (a fall)
//   long    beyond the far edge (an overshoot)
//   random  one of the four for each road, drawn from its own generator seeded by --seed, so
//           the game's own random sequence is the same as with a human player
// A rating question (in a window) it answers "later". On the home screen it acts as a player
// would once the screen has settled: the first time in a run it opens the daily reward, claims
// it when it can be claimed and closes the panel; then it
// presses play and picks the first environment of the picker. In a level it takes a revive
// when one is offered (in random mode it sometimes declines); at the end of a level it doubles
// the coins when a video is offered, claims them and plays on. Once `levels` levels have ended
// it claims the last one's coins, waits for the counters and stops the app.
// A run that stands still for five minutes of game time (a screen it cannot leave, a level that
// never asks for a touch) ends with an error rather than waiting for ever.
// A road grows in whole frames, so the end it can reach lies on a grid of one frame's growth;
// of those ends it aims for the one deepest inside the wanted span.
class Autoplayer {
public:
    enum class Mode { Center, Edge, Short, Long, Random };
    static bool ParseMode(std::string_view name, Mode& mode);

    Autoplayer(Mode mode, uint64_t seed, std::optional<int> levels = std::nullopt);
    // Feeds platform::Input; call in the frame's input step, before Input::BeginFrame.
    void Feed();
    // The mode of the road being played (for random: the latest draw).
    Mode CurrentMode() const { return current_; }
    int LevelsEnded() const { return levelsEnded_; }
    // Set, and the app asked to quit, once the game has made no progress for kStallSeconds of
    // game time: no press or release, no level ended, no ad up. Says where the run stood.
    const std::string& StallError() const { return stallError_; }
    static constexpr double kStallSeconds = 300;

private:
    // The road length (scale along its growth axis) to release at, for this frame's step.
    float PlanLength(const IngameManager& level, const RoadPathController& road, float step);
    Mode Draw();
    // True while the rating question is up; once it has settled, it answers "later".
    bool FeedRatingQuestion();
    // True while the home screen is up (it goes through it once per showing).
    bool FeedHome();
    // Taps the control named `name` once `wait` seconds have passed since the step began, and
    // moves on to the next step; false while waiting or when the control is not in sight.
    bool TapAfter(const char* name, double wait, double now);
    // True while the revive offer is up.
    bool FeedRevive(const IngameManager* level);
    // True while the end-of-level screen is up.
    bool FeedEndScreen();
    void CountEndedLevel(IngameManager* level);
    void WatchProgress();

    Mode mode_;
    Mode current_;
    uint64_t state_;
    bool holding_ = false;
    float target_ = 0;
    platform::Ref<RoadPathController> road_;
    enum class HomeStep { Look, Daily, DailyClose, BackHome, Picker, Done };
    double homeSince_ = -1;  // game time the current step began, -1: the home screen not up
    HomeStep homeStep_ = HomeStep::Look;
    bool dailyVisited_ = false;  // once per run
    double reviveSince_ = -1;
    double ratingSince_ = -1;  // game time the rating question was first seen up, -1: not up
    bool reviveTapped_ = false;
    double endSince_ = -1;
    bool doubleTapped_ = false;
    bool claimTapped_ = false;
    bool leftEnd_ = false;
    std::optional<int> levels_;
    int levelsEnded_ = 0;
    platform::Ref<IngameManager> endedLevel_;
    double lastProgress_ = 0;  // unscaled game time
    int progressLevels_ = 0;
    std::string stallError_;
};
