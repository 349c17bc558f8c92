#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace platform {

// Pointer input from a file: lines "SECONDS press [X Y]", "SECONDS release [X Y]",
// "SECONDS move X Y" or "SECONDS tap CONTROL". A press or release with X Y moves the pointer
// there first. Blank lines and lines starting with # are skipped. Times and positions are plain
// decimal numbers (no nan, inf or hex).
class PointerScript {
public:
    struct Step {
        double time;
        enum class Kind { Press, Release, Move, Tap } kind;
        Vector2 position;
        std::string control;
        bool moves = false;  // a press or release that gives X Y
    };
    // The latest time a step may have (about 115 days of game time).
    static constexpr double kMaxTime = 1e7;
    // A script file larger than this is refused unread.
    static constexpr long long kMaxFileBytes = 16ll << 20;

    // False with a message naming the line when the text is malformed.
    bool Parse(const std::string& text, std::string& error);
    // False with a message when the file is missing, a folder, too large or malformed.
    bool Load(const std::string& path, std::string& error);
    // Feeds Input with every step due by game time `now`; taps go to `tap`.
    template <class TapFn>
    void Feed(double now, TapFn&& tap);
    bool Finished() const { return next_ >= steps_.size(); }
    const std::vector<Step>& steps() const { return steps_; }

private:
    void Apply(const Step& s);
    std::vector<Step> steps_;
    size_t next_ = 0;
};

template <class TapFn>
void PointerScript::Feed(double now, TapFn&& tap) {
    while (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) {
        const Step& s = steps_[next_++];
        if (s.kind == Step::Kind::Tap)
            tap(s.control);
        else
            Apply(s);
    }
}

}  // namespace platform
