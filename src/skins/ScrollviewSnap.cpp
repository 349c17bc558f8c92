/*
 * Brings a dragged one-row list to rest on a whole item. Start caches the scroll view, its content
 * and the grid and turns off the view's own settling; a release turns the content's x into an
 * index through NearestIndex and starts CRSnap towards that item. snapRoutine holds the running
 * glide, which a new drag stops so that the two do not both move the content. Positions run
 * negative: item i rests at x = -i * step.
 */
#include "skins/ScrollviewSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

using platform::Vector3;

void ScrollviewSnap::Start() {
    scrollRect = GetComponent<platform::ScrollRect>();
    platform::ScrollRect* view = scrollRect.get();
    if (!view) return;
    content = view->content;
    platform::RectTransform* c = content.get();
    if (!c) return;
    contentGridLayoutGroup = c->GetComponent<platform::GridLayoutGroup>();
    // The snap does the settling: no bounds to spring back from, no glide after a release.
    view->movementType = platform::ScrollRect::MovementType::Unrestricted;
    view->inertia = false;
    c->anchoredPosition = {0, 0};
    // Needs the grid fetched above, as Step is 0 without it. Five items of 200 with a spacing of
    // 20 give 4 * 220 = 880.
    c->sizeDelta = {static_cast<float>(Count() - 1) * Step(), 0};
}

int ScrollviewSnap::Count() const {
    const platform::RectTransform* c = content.get();
    return c ? c->transform().childCount() : 0;
}

float ScrollviewSnap::Step() const {
    const platform::GridLayoutGroup* grid = contentGridLayoutGroup.get();
    return grid ? grid->cellSize.x + grid->spacing.x : 0;
}

int ScrollviewSnap::NearestIndex(float x, float step, int count) {
    if (count <= 0 || !(step > 0)) return 0;
    // nearbyint under the default rounding: halves go to the even neighbour.
    const float index = std::nearbyint(-x / step);
    // Clamped while still a float, since casting a value too large for int is undefined. A list
    // pulled right to x = 300 at step 220 rounds to -1 and goes to item 0.
    return static_cast<int>(std::clamp(index, 0.f, static_cast<float>(count - 1)));
}

bool ScrollviewSnap::Snapping() const { return platform::RoutineScheduler::IsRunning(snapRoutine); }

void ScrollviewSnap::OnBeginDrag(const platform::PointerEventData&) {
    if (snapRoutine) StopCoroutine(snapRoutine);
    snapRoutine = {};
}

void ScrollviewSnap::OnEndDrag(const platform::PointerEventData&) {
    const platform::RectTransform* c = content.get();
    if (!c) return;
    const float step = Step();
    const int index = NearestIndex(c->anchoredPosition.x, step, Count());
    // OnBeginDrag has already stopped the earlier glide, so a single routine writes the position.
    snapRoutine = StartCoroutine(CRSnap(Vector3(-step * static_cast<float>(index), 0, 0), snapTime));
}

platform::Routine ScrollviewSnap::CRSnap(Vector3 newPos, float duration) {
    platform::RectTransform* c = content.get();
    if (!c) co_return;
    const Vector3 start(c->anchoredPosition.x, c->anchoredPosition.y, 0);
    const Vector3 end = newPos;
    float elapsed = 0;
    // A loop, not a tween: the routine must end in the very frame the list goes.
    while (elapsed < duration) {
        elapsed += platform::Time::deltaTime();
        // The clamp keeps the last pass from overshooting: 0.306 s of 0.3 s counts as 1, not 1.02.
        const Vector3 p = start + (end - start) * std::clamp(elapsed / duration, 0.f, 1.f);
        if (!(c = content.get())) co_return;  // the list went while it glided
        c->anchoredPosition = {p.x, p.y};
        co_await platform::NextFrame{};
    }
    // Reached when the glide has run its time; one stopped by a new drag ends without a tick.
    if (Tolvane::SoundManager* sound = Tolvane::ServicesManager::Sound()) sound->PlayOneSound(sound->tick);
}

void ScrollviewSnap::Reflect(platform::TypeBuilder<ScrollviewSnap>& t) {
    t.Field("snapTime", &ScrollviewSnap::snapTime);
}

TOLVANE_REGISTER_COMPONENT(ScrollviewSnap);
