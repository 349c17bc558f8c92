/*
 * Gives content files a rectangle's anchors, pivot, position and size delta, checks the size
 * delta, and lets game code change them. Nothing here computes a layout: the setters only store
 * inputs, and SetSizeWithCurrentAnchors reads the parent's last laid-out rectangle to work out its
 * result.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <string>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(RectTransform);

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Check([](const RectTransform& r, const ContentCheck& c) {
            // Past this a rectangle is no UI any screen shows, and its layout loses all precision.
            constexpr float kFar = 100000;
            const float size[2] = {r.sizeDelta.x, r.sizeDelta.y};
            const bool fixed[2] = {r.anchorMin.x == r.anchorMax.x, r.anchorMin.y == r.anchorMax.y};
            for (int axis = 0; axis < 2; ++axis) {
                const std::string field = axis == 0 ? "sizeDelta[0]" : "sizeDelta[1]";
                // Written as a negated test so that NaN, which fails every comparison, is refused
                // too.
                if (!(std::fabs(size[axis]) <= kFar))
                    c.Fail(field,
                           "must lie from -100000 to 100000 canvas units, got " + ContentValue::NumberText(size[axis]));
                // Between anchors that meet the size delta is the size itself.
                if (fixed[axis] && size[axis] < 0)
                    c.Fail(field, "is the rectangle's size here (its anchors meet) and cannot be negative");
            }
        });
}

Vector3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::localScale(const Vector3& s) { transform().localScale(s); }

RectTransform* RectTransform::parentRect() const {
    // Starts above this object and skips ancestors that have no rectangle of their own.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* r = t->gameObject().GetComponent<RectTransform>()) return r;
    return nullptr;
}

void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
    Vector2 span{0, 0};
    if (RectTransform* p = parentRect()) {
        const UiRect pr = p->rect();
        // The anchors already span part of the parent, so only the rest is stored. In a parent 400
        // wide with anchors 0.25 and 0.75 the span is 200, and a wanted width of 300 gives a size
        // delta of 100.
        span = {pr.width * (anchorMax.x - anchorMin.x), pr.height * (anchorMax.y - anchorMin.y)};
    }
    sizeDelta = size - span;
}

// Position and size delta stay as they are, so call SetSizeWithCurrentAnchors after this, not
// before.
void RectTransform::SetAnchors(Vector2 min, Vector2 max, Vector2 p) {
    anchorMin = min;
    anchorMax = max;
    pivot = p;
}

}  // namespace platform
