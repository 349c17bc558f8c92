/*
 * Finds the middle of a piece's side from its pivot and the renderer's world-space bounding box.
 */
#include "level/CornerPosition.h"

#include <cmath>

namespace Tolvane {

platform::Vector3 CornerPosition(const platform::Transform& pivot, const platform::MeshRenderer* renderer,
                                 const platform::Vector3& axis) {
    const platform::Vector3 size = renderer ? renderer->bounds().size() : platform::Vector3::zero();
    // The absolute value keeps the direction in axis alone. For a size of (4, 1, 6) and the back
    // axis (0, 0, -1) the dot product is -6; the extent becomes 6 and the point lies 3 behind the
    // pivot. A negative extent would flip it to the front.
    const float extent = std::fabs(platform::Vector3::Dot(size, axis));
    return pivot.position() + axis * (extent * 0.5f);
}

}  // namespace Tolvane
