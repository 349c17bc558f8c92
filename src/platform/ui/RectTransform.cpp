/*
 * Holds the parts of a rectangle that need its object's transform or its parent's rectangle. The
 * scale is kept in the transform alone, so there is no second copy to hold in step.
 */
#include "platform/ui/RectTransform.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(RectTransform);

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vector3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::localScale(const Vector3& s) { transform().localScale(s); }

// Objects without a RectTransform are skipped on the way up, so the result may be a distant
// ancestor.
RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* r = t->gameObject().GetComponent<RectTransform>()) return r;
    return nullptr;
}

// Solves for sizeDelta as the wanted size less the span between the anchors: in a parent 400 wide
// with anchors 0 and 1, a width of 300 gives -100. Without a parent rectangle the span is zero and
// sizeDelta is the size itself.
void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
    Vector2 span{0, 0};
    if (RectTransform* p = parentRect()) {
        const UiRect pr = p->rect();
        span = {pr.width * (anchorMax.x - anchorMin.x), pr.height * (anchorMax.y - anchorMin.y)};
    }
    sizeDelta = size - span;
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max, Vector2 p) {
    anchorMin = min;
    anchorMax = max;
    pivot = p;
}

}  // namespace platform
