#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

class RoadPathController;

// A soft dark patch on the top of the pillar a laid road reached, under the part of the road
// that rests on it and a little past its end, so the road reads as lying on the pillar rather
// than hovering over it. It sits on a child of the road, shows only while the road lies flat
// with its end on that pillar, never reaches past the pillar's near edge into the gap, and
// moves nothing but itself.
class RoadContactShade : public platform::Component {
public:
    platform::Ref<RoadPathController> road;
    platform::Ref<platform::MeshRenderer> meshRenderer;
    float width = 2.0f;     // across the road, world units
    float beyond = 0.5f;    // past the road's end, world units
    float height = 0.006f;  // above the pillar top

    void LateUpdate() override;
    static void Reflect(platform::TypeBuilder<RoadContactShade>& t);

private:
    bool placed_ = false;
};
