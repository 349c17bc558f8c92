#include "player/RoadContactShade.h"

#include <algorithm>

#include "level/PillarController.h"
#include "platform/content/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "player/RoadPathController.h"

using platform::Vector3;

void RoadContactShade::LateUpdate() {
    platform::MeshRenderer* shade = meshRenderer.get();
    const RoadPathController* r = road.get();
    if (!shade) return;
    const platform::Transform& roadTrans = r ? r->transform() : transform();
    // Flat once the swing is over; upright while it grows, turning while it lays or falls.
    const bool flat = r && platform::Quaternion::Angle(roadTrans.rotation(), platform::Quaternion::identity()) < 0.5f;
    if (!flat) {
        placed_ = false;
        shade->enabled = false;
        return;
    }
    // Placed once per laying: the pillar stays where it was while its road lies on it.
    if (placed_) return;
    placed_ = true;
    shade->enabled = false;
    const PillarController* pillar = r->TargetPillar();
    const platform::MeshRenderer* body = r->meshRenderer.get();
    if (!pillar || !body) return;
    const int axis = r->RoadPathType() == Tolvane::RoadPathType::RIGHT_ROAD_PATH ? RoadPathController::kAxisX
                                                                                 : RoadPathController::kAxisZ;
    const int across = axis == RoadPathController::kAxisX ? RoadPathController::kAxisZ : RoadPathController::kAxisX;
    const platform::Bounds box = body->bounds();
    const float end = roadTrans.position()[axis] + box.size()[axis];
    const float nearEdge = RoadPathController::NearEdge(*pillar, axis);
    const float from = nearEdge, to = std::min(end + beyond, RoadPathController::FarEdge(*pillar, axis));
    if (!(end > nearEdge) || !(to > from)) return;  // a short road rests on nothing here

    // The patch is a unit disc stretched over [from, to] along the road; the road lies flat, so
    // its scale and position undo one axis at a time.
    const Vector3 parentScale = roadTrans.localScale();
    if (parentScale[axis] <= 0 || parentScale[across] <= 0 || parentScale.y <= 0) return;
    Vector3 world = box.center;
    world[axis] = (from + to) * 0.5f;
    world.y = pillar->transform().position().y + height;
    Vector3 size(1, 1, 1);
    size[axis] = (to - from) * 0.5f;
    size[across] = width * 0.5f;
    Vector3 local = world - roadTrans.position();
    for (int i = 0; i < 3; ++i) {
        local[i] /= parentScale[i];
        size[i] /= parentScale[i];
    }
    transform().localRotation(platform::Quaternion::identity());
    transform().localPosition(local);
    transform().localScale(size);
    shade->enabled = true;
}

void RoadContactShade::Reflect(platform::TypeBuilder<RoadContactShade>& t) {
    t.Field("road", &RoadContactShade::road)
        .Field("meshRenderer", &RoadContactShade::meshRenderer)
        .Field("width", &RoadContactShade::width)
        .Field("beyond", &RoadContactShade::beyond)
        .Field("height", &RoadContactShade::height);
    t.Check([](const RoadContactShade& self, const platform::ContentCheck& c) {
        if (!self.road) c.Fail("road", "the shade lies under a road");
        if (!self.meshRenderer) c.Fail("meshRenderer", "the shade needs the renderer it places");
        if (!(self.width > 0)) c.Fail("width", "must be more than 0");
        if (!(self.beyond >= 0)) c.Fail("beyond", "must be 0 or more");
    });
}

TOLVANE_REGISTER_COMPONENT(RoadContactShade);
