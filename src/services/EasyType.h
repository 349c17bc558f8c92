#pragma once

#include "services/LerpType.h"

namespace Tolvane {

// Maps linear progress to eased progress. Inputs are not clamped: values outside
// [0, 1] go through the same formula, so callers clamp their own progress.
class EasyType {
public:
    EasyType() = delete;

    // Applies the curve named by lerpType; unknown values (and Liner) return t.
    static float MatchedLerpType(LerpType lerpType, float t);

    static float Liner(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);
};

}  // namespace Tolvane
