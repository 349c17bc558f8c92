#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace platform {

// Pointer input from a file: lines "SECONDS press|release|move X Y" or "SECONDS tap CONTROL".
// Blank lines and lines starting with # are skipped.
class PointerScript {
public:
    struct Step {
        double time;
        enum class Kind { Press, Release, Move, Tap } kind;
        Vector2 position;
        std::string control;
    };
    // False with a message naming the line when the text is malformed.
    bool Parse(const std::string& text, std::string& error);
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
