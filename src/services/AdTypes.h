/*
 * Gives each kind of ad its own list of networks, with fixed numbers and a printable name for each
 * value.
 */
#pragma once
#include <cstdint>

// The ad networks as the ad policy names them.
namespace Tolvane {

// The numbers do not carry over between the enums: PLACEMENT is 2 here but 0 in the other two.
enum class BannerAdType : int32_t {
    NONE = 0,
    ADMOB = 1,
    PLACEMENT = 2,
};

enum class InterstitialAdType : int32_t {
    PLACEMENT = 0,
    ADMOB = 1,
};

enum class RewardedAdType : int32_t {
    PLACEMENT = 0,
    ADMOB = 1,
};

constexpr const char* ToString(BannerAdType value) {
    switch (value) {
        case BannerAdType::NONE: return "NONE";
        case BannerAdType::ADMOB: return "ADMOB";
        case BannerAdType::PLACEMENT: return "PLACEMENT";
    }
    // Reached only by a number outside the enum, such as 7 cast to BannerAdType.
    return "Unknown";
}

constexpr const char* ToString(InterstitialAdType value) {
    switch (value) {
        case InterstitialAdType::PLACEMENT: return "PLACEMENT";
        case InterstitialAdType::ADMOB: return "ADMOB";
    }
    return "Unknown";
}

constexpr const char* ToString(RewardedAdType value) {
    switch (value) {
        case RewardedAdType::PLACEMENT: return "PLACEMENT";
        case RewardedAdType::ADMOB: return "ADMOB";
    }
    return "Unknown";
}

}  // namespace Tolvane
