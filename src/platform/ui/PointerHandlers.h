#pragma once
#include "platform/ui/PointerEventData.h"

namespace platform {

// Components that take presses and clicks (Button) implement this. A press goes to the
// nearest one at or above the topmost raycast target under the pointer; the click follows on
// release when that same handler is again the nearest one under the pointer.
class ClickHandler {
public:
    virtual ~ClickHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

// Components that follow drags (ScrollRect, and helpers beside it such as a snapping
// component) implement this. A drag starts once the pointer has moved past the drag threshold
// and goes to every drag handler on the nearest object at or above the pressed target that
// has any; it cancels the pending click of a handler on another object.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace platform
