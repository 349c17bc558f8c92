/*
 * Works out how many columns a group needs, then writes anchors, size and position straight into
 * each child's RectTransform. Arrange counts the children that take a cell, asks Columns for the
 * column count and places the children in hierarchy order. It reads the group's own rect(), so
 * that must be laid out first, and the values it writes replace whatever the children held before.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(GridLayoutGroup);

const char* ToString(GridLayoutGroup::Constraint c) {
    switch (c) {
        case GridLayoutGroup::Constraint::Flexible: return "Flexible";
        case GridLayoutGroup::Constraint::FixedColumnCount: return "FixedColumnCount";
        case GridLayoutGroup::Constraint::FixedRowCount: return "FixedRowCount";
    }
    return nullptr;
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("paddingLeft", &GridLayoutGroup::paddingLeft)
        .Field("paddingRight", &GridLayoutGroup::paddingRight)
        .Field("paddingTop", &GridLayoutGroup::paddingTop)
        .Field("paddingBottom", &GridLayoutGroup::paddingBottom)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Check([](const GridLayoutGroup& g, const ContentCheck& check) {
            if (g.cellSize.x <= 0 || g.cellSize.y <= 0) check.Fail("cellSize", "must be above 0 both ways");
            if (g.constraint != Constraint::Flexible && g.constraintCount < 1)
                check.Fail("constraintCount", "must be at least 1");
        });
}

// Never returns less than 1, because Arrange divides by the result.
int GridLayoutGroup::Columns(int children, float width) const {
    if (children <= 0) return 1;
    switch (constraint) {
        case Constraint::FixedColumnCount: return std::max(constraintCount, 1);
        case Constraint::FixedRowCount: {
            const int rows = std::max(constraintCount, 1);
            // Division rounded up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns, so the
            // children never need more rows than asked for.
            return std::max((children + rows - 1) / rows, 1);
        }
        case Constraint::Flexible: break;
    }
    // n cells have only n - 1 gaps, so one spacing is added to the width to make each cell count
    // as a full step. With width 320, cells of 100, spacing 10 and no padding, 330 / 110 gives 3
    // columns; without it only 2 would fit.
    const float inner = width - paddingLeft - paddingRight + spacing.x;
    const float step = cellSize.x + spacing.x;
    return std::max(static_cast<int>(std::floor(inner / (step > 0 ? step : 1))), 1);
}

void GridLayoutGroup::Arrange(const RectTransform& self) const {
    int n = 0;
    // This filter must match the one in the placing loop, or the column count would be worked out
    // for a different number of cells.
    for (Transform* t : self.transform().children())
        if (t->gameObject().activeSelf() && t->gameObject().GetComponent<RectTransform>()) ++n;
    const int columns = Columns(n, self.rect().width);
    int i = 0;
    for (Transform* t : self.transform().children()) {
        if (!t->gameObject().activeSelf()) continue;
        RectTransform* child = t->gameObject().GetComponent<RectTransform>();
        if (!child) continue;
        const int col = i % columns, row = i / columns;
        // Advances only for children that are placed, so a skipped child leaves no gap in the
        // grid.
        ++i;
        const float left = paddingLeft + static_cast<float>(col) * (cellSize.x + spacing.x);
        const float top = paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y);
        // Both anchors sit on the parent's top left corner, so the span between them is zero and
        // sizeDelta is the whole size.
        child->anchorMin = child->anchorMax = {0, 1};
        child->sizeDelta = cellSize;
        // The position is that of the child's pivot, with y going down as negative. In 3 columns
        // with cells of 100, spacing 10, no padding and a centred pivot, child 4 is in column 1,
        // row 1, and lands at (160, -160).
        child->anchoredPosition = {left + cellSize.x * child->pivot.x, -top - cellSize.y * (1 - child->pivot.y)};
    }
}

}  // namespace platform
