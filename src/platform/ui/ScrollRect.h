#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace platform {

class RectTransform;
template <class Owner>
class TypeBuilder;

// A scroll view: dragging inside its rectangle moves `content` (a child rectangle) along the
// allowed axes, one canvas unit per canvas unit the pointer moved. Clamped keeps the content
// covering the view; Unrestricted lets it go anywhere. With inertia the content glides on
// after a release and slows down by `decelerationRate` per second.
class ScrollRect : public Component, public DragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;

    static void Reflect(TypeBuilder<ScrollRect>& t);

    [[nodiscard]] bool dragging() const { return dragging_; }
    // Canvas units per second of the glide after a release.
    [[nodiscard]] Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    Vector2 ToCanvas(Vector2 pixels) const;
    void Place(Vector2 anchored);
    bool dragging_ = false;
    Vector2 pointerStart_{}, contentStart_{}, velocity_{}, lastPosition_{};
};

const char* ToString(ScrollRect::MovementType m);

}  // namespace platform
