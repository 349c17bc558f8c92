#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerHandlers.h"

namespace platform {
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace platform

// Beside a horizontal scroll view whose content is a one-row grid: on release the list glides
// to the nearest whole item in snapTime seconds and ticks.
class ScrollviewSnap : public platform::Component, public platform::DragHandler {
public:
    float snapTime = 0.3f;

    platform::ScrollRect* ScrollRect() const { return scrollRect.get(); }
    bool Snapping() const;
    // The item a release at content x = `x` goes to: x over one step, halves to even, clamped
    // into the list.
    static int NearestIndex(float x, float step, int count);

    void OnBeginDrag(const platform::PointerEventData& e) override;
    void OnEndDrag(const platform::PointerEventData& e) override;
    platform::Routine CRSnap(platform::Vector3 newPos, float duration);

    void Start() override;
    static void Reflect(platform::TypeBuilder<ScrollviewSnap>& t);

private:
    float Step() const;
    int Count() const;

    platform::Ref<platform::ScrollRect> scrollRect;
    platform::Ref<platform::RectTransform> content;
    platform::Ref<platform::GridLayoutGroup> contentGridLayoutGroup;
    platform::RoutineHandle snapRoutine;
};
