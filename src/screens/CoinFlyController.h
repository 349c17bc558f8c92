#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace platform {
class RectTransform;
}

// Coins flying from a panel to the coin counter while a payment into the balance counts up
// (the end screen's claim, the daily reward's): each time the displayed balance starts to
// grow, its `coins` (inactive coin images) leave `fromTrans` one after another and arc into
// `toTrans`. For the eyes only: the counting and what is stored are the counters' business.
// Its object is a rectangle over the screen that the coins move in.
class CoinFlyController : public platform::Component {
public:
    platform::Ref<platform::RectTransform> fromTrans;
    platform::Ref<platform::RectTransform> toTrans;
    std::vector<platform::Ref<platform::RectTransform>> coins;  // authored, inactive
    float flyTime = 0.45f;                                      // seconds, each coin
    float stagger = 0.04f;                                      // seconds between two coins leaving
    float arc = 160;                                            // canvas units the flight bows out by

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Where a coin is `f` of the way (0 to 1) from `from` to `to`, bowed out by `arc`.
    static platform::Vector2 FlightPoint(platform::Vector2 from, platform::Vector2 to, float arc, float f);
    // True while coins are in the air.
    [[nodiscard]] bool Flying() const { return t_ >= 0; }

    static void Reflect(platform::TypeBuilder<CoinFlyController>& t);

private:
    bool Centre(const platform::RectTransform* rect, platform::Vector2& at) const;
    void Land();
    int lastShown_ = 0;
    float t_ = -1;  // seconds into the flight, -1: none
    platform::Vector2 from_{}, to_{};
};
