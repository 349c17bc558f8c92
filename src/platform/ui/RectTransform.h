#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/UiRect.h"

namespace platform {

void EnsureUiLaidOut();  // Canvas::EnsureLaidOut, for the results below

template <class Owner>
class TypeBuilder;

// A UI object's rectangle, placed relative to its parent's rectangle: the anchors are
// fractions of the parent (min and max corners), the pivot a fraction of this rectangle, the
// anchored position the pivot's offset from the anchor point in canvas units, and the size
// delta what the rectangle adds to the span between its anchors. The local scale is the
// object's transform scale; only x and y count, so a rectangle scaled to 0 in depth still
// covers its area. The canvas lays the tree out each frame; the computed values below are
// those of the last layout.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    static void Reflect(TypeBuilder<RectTransform>& t);

    Vector3 localScale() const;
    void localScale(const Vector3& s);

    // Sets the size delta so the rectangle measures `size` with its present anchors (as laid
    // out last; a rectangle never laid out counts its parent as zero-sized).
    void SetSizeWithCurrentAnchors(Vector2 size);
    // Anchors and pivot together, as content authors usually mean them.
    void SetAnchors(Vector2 min, Vector2 max, Vector2 pivot);

    // --- results of this frame's layout (made when first asked, Canvas::EnsureLaidOut) -------
    // The rectangle in its own space (origin at the pivot), in canvas units.
    [[nodiscard]] UiRect rect() const {
        EnsureUiLaidOut();
        return rect_;
    }
    // Where it covers the screen, in pixels (origin bottom left), after every scale above it.
    [[nodiscard]] UiRect screenRect() const {
        EnsureUiLaidOut();
        return screenRect_;
    }
    // Pixels per canvas unit along x and y at this object (canvas scale times local scales).
    [[nodiscard]] Vector2 screenScale() const {
        EnsureUiLaidOut();
        return screenScale_;
    }
    // Local rectangle point -> screen pixels.
    [[nodiscard]] Vector2 LocalToScreen(Vector2 local) const {
        EnsureUiLaidOut();
        return ToScreen(local);
    }
    // The nearest RectTransform above this one, or null at a canvas root.
    [[nodiscard]] RectTransform* parentRect() const;

private:
    friend class Canvas;
    friend class CanvasLayout;
    Vector2 ToScreen(Vector2 local) const {
        return {screenOrigin_.x + screenScale_.x * local.x, screenOrigin_.y + screenScale_.y * local.y};
    }
    UiRect rect_{};
    UiRect screenRect_{};
    Vector2 screenOrigin_{};
    Vector2 screenScale_{1, 1};
};

}  // namespace platform
