#pragma once
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshRenderer.h"

namespace Tolvane {

// The middle of a pillar's or a centre square's face toward a world axis: the pivot moved along
// `axis` (a unit world axis: forward, back, right or left) by half the world-space extent of
// `renderer`'s bounding box along it, at the pivot's height. The pivot, not the box centre: a
// piece may hang off-centre from its pivot. Without a renderer, the pivot itself.
platform::Vector3 CornerPosition(const platform::Transform& pivot, const platform::MeshRenderer* renderer,
                                 const platform::Vector3& axis);

}  // namespace Tolvane
