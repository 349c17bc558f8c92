#pragma once

namespace platform {

// How large the 3D scene is drawn in a window: a phone's full screen may get a smaller scene,
// at most kMaxPixels, scaled up in its copy into the window (the UI stays at the window's own
// size). Whether that pays depends on the machine: a GPU that is bound by its fill gains, a
// software rasteriser may pay more for the filtered copy than it saves on the scene. So the
// game measures: a run of frames at the cap's scale, one at full size, and it keeps the faster
// of the two, and measures again now and then and whenever the size changes.
class RenderScale {
public:
    static constexpr long long kMaxPixels = 1'000'000;
    static constexpr int kRun = 30;     // frames judged together, by their median
    static constexpr int kSettle = 10;  // frames after a change that are not judged
    static constexpr int kKeep = 1200;  // frames the choice holds before it is measured again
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
    enum class Phase { Scaled, Full, Kept };
    void Begin(Phase phase);

    int width_ = 0, height_ = 0;
    Phase phase_ = Phase::Kept;
    bool scaled_ = false;  // what is drawn now
    double scaledMedian_ = 0;
    int skip_ = 0, count_ = 0, kept_ = 0;
    double times_[kRun] = {};
};

}  // namespace platform
