/*
 * Watches the displayed coin balance once a frame and, when it rises, sends the coin images from
 * one rectangle's centre to another's. A single clock, t_, drives the flight: -1 means none, and
 * each coin derives its own progress from it by its index. Both end points are measured only at
 * the start, so a rectangle that moves later does not bend a flight under way.
 */
#include "screens/CoinFlyController.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"

using platform::Vector2;

namespace {
int DisplayedTotal() {
    const Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    return wallet ? wallet->DisplayedTotalCoins() : 0;
}
}  // namespace

// At f = 0.5 the eased part is 0.5 and the bow factor 4 * 0.5 * 0.5 is 1, so the coin is halfway
// and a full `arc` to the side. The floor on len keeps equal end points from dividing by zero.
Vector2 CoinFlyController::FlightPoint(Vector2 from, Vector2 to, float arc, float f) {
    f = platform::Mathf::Clamp01(f);
    const float e = f * f * (3 - 2 * f);  // slow away, quick in the middle, settling in
    const Vector2 d = to - from;
    const float len = std::max(d.magnitude(), 1e-3f);
    const Vector2 side{-d.y / len, d.x / len};
    return from + d * e + side * (arc * 4 * f * (1 - f));
}

// Taking the current total as the baseline keeps a rise that happened while disabled from
// launching coins.
void CoinFlyController::OnEnable() {
    lastShown_ = DisplayedTotal();
    Land();
}

void CoinFlyController::OnDisable() { Land(); }

void CoinFlyController::Land() {
    t_ = -1;
    for (const auto& ref : coins)
        if (platform::RectTransform* c = ref.get(); c && c->gameObject().activeSelf()) c->gameObject().SetActive(false);
}

// The middle of `rect` in this object's own space, as coins' anchored positions take it.
bool CoinFlyController::Centre(const platform::RectTransform* rect, Vector2& at) const {
    const auto* own = gameObject().GetComponent<platform::RectTransform>();
    if (!rect || !own) return false;
    const Vector2 scale = own->screenScale();
    // A collapsed rectangle would divide by zero below; on false no flight starts.
    if (!(scale.x > 0 && scale.y > 0)) return false;
    const Vector2 screen = rect->screenRect().center();
    const Vector2 origin = own->LocalToScreen({0, 0});
    at = {(screen.x - origin.x) / scale.x, (screen.y - origin.y) / scale.y};
    return true;
}

void CoinFlyController::LateUpdate() {
    const int shown = DisplayedTotal();
    // A rise during a flight does not restart it, but lastShown_ still follows.
    if (shown > lastShown_ && t_ < 0 && Centre(fromTrans.get(), from_) && Centre(toTrans.get(), to_)) t_ = 0;
    lastShown_ = shown;
    if (t_ < 0) return;
    t_ += platform::Time::deltaTime();
    bool airborne = false;
    for (size_t i = 0; i < coins.size(); ++i) {
        platform::RectTransform* c = coins[i].get();
        if (!c) continue;
        // With the default times, coin 3 at t_ = 0.3 has f = (0.3 - 0.12) / 0.45 = 0.4.
        const float f = flyTime > 0 ? (t_ - stagger * static_cast<float>(i)) / flyTime : 1.f;
        const bool up = f > 0 && f < 1;
        // Coins still waiting have f <= 0 and count as airborne, so the flight outlasts the gaps
        // between them.
        airborne = airborne || f < 1;
        if (c->gameObject().activeSelf() != up) c->gameObject().SetActive(up);
        if (!up) continue;
        // Alternate sides, so the coins fan out instead of following one line.
        c->anchoredPosition = FlightPoint(from_, to_, (i % 2 ? -arc : arc) * (0.5f + 0.5f * f), f);
        const float s = 1.f - 0.35f * f;
        c->transform().localScale({s, s, 1});
    }
    if (!airborne) Land();
}

void CoinFlyController::Reflect(platform::TypeBuilder<CoinFlyController>& t) {
    t.Field("fromTrans", &CoinFlyController::fromTrans)
        .Field("toTrans", &CoinFlyController::toTrans)
        .Field("coins", &CoinFlyController::coins)
        .Field("flyTime", &CoinFlyController::flyTime)
        .Field("stagger", &CoinFlyController::stagger)
        .Field("arc", &CoinFlyController::arc);
    t.Check([](const CoinFlyController& self, const platform::ContentCheck& c) {
        if (!(self.flyTime > 0)) c.Fail("flyTime", "a flight lasts more than 0 seconds");
        if (!(self.stagger >= 0)) c.Fail("stagger", "a time is 0 or more seconds");
    });
}

TOLVANE_REGISTER_COMPONENT(CoinFlyController);
