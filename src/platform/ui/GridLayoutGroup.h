#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace platform {

class RectTransform;
template <class Owner>
class TypeBuilder;

// Places the active child rectangles of its object in a grid of equal cells, row by row from
// the top left, inside the padding. The canvas applies it at each layout, before the children
// are laid out, so the children's anchors, pivot-relative position and size are driven by it.
class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);

    // Columns the children are arranged in, for `children` active children in `width` units.
    [[nodiscard]] int Columns(int children, float width) const;
    // Drives the children of `self` (the group's own rectangle, laid out already).
    void Arrange(const RectTransform& self) const;
};

const char* ToString(GridLayoutGroup::Constraint c);

}  // namespace platform
