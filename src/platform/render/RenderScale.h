#pragma once

namespace platform {

// How large the 3D scene is drawn in a window: a phone's full screen may get a smaller scene,
// at most kMaxPixels, scaled up in its copy into the window (the UI stays at the window's own
// size). Whether that pays depends on the machine: a GPU that is bound by its fill gains, a
// software rasteriser may pay more for the filtered copy than it saves on the scene. So the
// screen's size says whether there is a smaller scene to try and how small, and the frames'
// times decide: a run of frames at the scale drawn now, then a run at the other one, and the
// faster is kept. A scale that is clearly slower is given up after a few frames, and each time
// a measuring confirms the choice it holds twice as long before the next: the frames spent
// trying the loser stay well under one in a hundred.
class RenderScale {
public:
    static constexpr long long kMaxPixels = 1'000'000;
    static constexpr int kRun = 30;               // frames judged together, by their median
    static constexpr int kSettle = 4;             // frames after a change that are not judged
    static constexpr int kCheck = 6;              // frames of the other scale that show a clear loser
    static constexpr int kKeep = 1200;            // frames a new choice holds before it is measured again
    static constexpr int kKeepMost = 16 * kKeep;  // the longest it holds, once confirmed again and again
    // The smaller scene is kept only when its frames take less than this share of the full
    // size's: a gain inside the noise is not worth the softer picture.
    static constexpr double kGain = 0.9;

    // 1 up to kMaxPixels, else the scale that fits a scene of width x height into them.
    static float Cap(int width, int height);

    // The window's drawable size and how long its last frame took to make, in milliseconds.
    // Returns the scale to draw the next frame at.
    float Frame(int width, int height, double frameMs);
    [[nodiscard]] float scale() const;

private:
    enum class Phase { Current, Other, Kept };
    void Begin(Phase phase, bool scaled, int settle);
    double Median();

    int width_ = 0, height_ = 0;
    Phase phase_ = Phase::Kept;
    bool scaled_ = false;  // what is drawn now
    double currentMedian_ = 0;
    int skip_ = 0, count_ = 0, kept_ = 0;
    int hold_ = kKeep, keep_ = kKeep;  // frames the choice holds now, and after it is next confirmed
    double times_[kRun] = {};
};

}  // namespace platform
