/*
 * Turns pointer movement into movement of the content's anchoredPosition. OnBeginDrag records
 * where the pointer and content started, OnDrag places the content from those starts and averages
 * a velocity, and LateUpdate carries that velocity on once the drag is over. Both kinds of
 * movement go through Place, which applies the allowed axes and the clamping.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(ScrollRect);

const char* ToString(ScrollRect::MovementType m) {
    switch (m) {
        case ScrollRect::MovementType::Unrestricted: return "Unrestricted";
        case ScrollRect::MovementType::Clamped: return "Clamped";
    }
    return nullptr;
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
}

// Divides by the view's own screen scale, so at scale 2 a move of 30 pixels becomes 15 units. An
// axis scaled to 0 yields 0 instead of a division by zero.
Vector2 ScrollRect::ToCanvas(Vector2 pixels) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const Vector2 s = rt ? rt->screenScale() : Vector2{1, 1};
    return {s.x != 0 ? pixels.x / s.x : 0, s.y != 0 ? pixels.y / s.y : 0};
}

void ScrollRect::Place(Vector2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 p = c->anchoredPosition;
    if (horizontal) p.x = anchored.x;
    if (vertical) p.y = anchored.y;
    const RectTransform* view = GetComponent<RectTransform>();
    if (movementType == MovementType::Clamped && view) {
        // The content's minimum corner within the view, as laid out last plus this move; a
        // larger content may travel by its overhang, a smaller one stays inside the view.
        const UiRect v = view->rect(), r = c->rect();
        // The screen rectangles date from the last layout, so the move being made now is added to
        // their offset.
        const Vector2 off = ToCanvas(c->screenRect().min() - view->screenRect().min()) + (p - c->anchoredPosition);
        const float spanX = v.width - r.width, spanY = v.height - r.height;
        // With a view 300 high and content 1000 high, spanY is -700 and the offset may run from
        // -700 to 0. An offset of 20 is clamped to 0, which takes 20 off p.y below. The min and
        // max keep the bounds in order when the content is the smaller one.
        const float x = std::clamp(off.x, std::min(spanX, 0.f), std::max(spanX, 0.f));
        const float y = std::clamp(off.y, std::min(spanY, 0.f), std::max(spanY, 0.f));
        if (horizontal) p.x += x - off.x;
        if (vertical) p.y += y - off.y;
    }
    c->anchoredPosition = p;
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    velocity_ = {0, 0};
    pointerStart_ = e.pressPosition;  // the content follows the finger from where it went down
    // Speed is measured from here and not from the press, so the distance covered before the drag
    // began does not count as a burst of velocity.
    lastPosition_ = e.position;
    contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    // Placed from the start of the drag and not step by step, so after being pulled past a limit
    // the content moves again only once the pointer has come back.
    Place(contentStart_ + ToCanvas(e.position - pointerStart_));
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        const Vector2 v = ToCanvas(e.position - lastPosition_) / dt;
        // Averages half old and half new: from rest, two frames at 400 units per second give 200,
        // then 300.
        velocity_ = Vector2::Lerp(velocity_, v, 0.5f);
    }
    lastPosition_ = e.position;
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

// Drops the drag and the glide, so neither resumes when the component is enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
    // A glide slower than 1 unit per second counts as stopped.
    if (dragging_ || !content || !inertia || velocity_.sqrMagnitude() < 1.f) return;
    const float dt = Time::unscaledDeltaTime();
    Place(content->anchoredPosition + velocity_ * dt);
    // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, one step of a
    // second or two of half a second both leave 13.5% of the speed.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
}

}  // namespace platform
