/*
 * Numbers the easing curves: 0 is linear, then each family takes three values in the order in,
 * out, in-out, so EaseInQuint is 10.
 */
#pragma once

#include <cstdint>

namespace Tolvane {

// Easing curves for timed animations; see EasyType.
enum class LerpType : int32_t {
    Liner = 0,
    EaseInQuad = 1,
    EaseOutQuad = 2,
    EaseInOutQuad = 3,
    EaseInCubic = 4,
    EaseOutCubic = 5,
    EaseInOutCubic = 6,
    EaseInQuart = 7,
    EaseOutQuart = 8,
    EaseInOutQuart = 9,
    EaseInQuint = 10,
    EaseOutQuint = 11,
    EaseInOutQuint = 12,
    EaseInElastic = 13,
    EaseOutElastic = 14,
    EaseInOutElastic = 15,
};

}  // namespace Tolvane
