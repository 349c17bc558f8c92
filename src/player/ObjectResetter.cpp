/*
 * Awake writes the collision matrix, Start records the offset, and Update eases y and z towards
 * the character plus that offset. Trigger contacts arrive separately and deactivate the object
 * they touch.
 */
#include "player/ObjectResetter.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/FollowTarget.h"

using platform::Vector3;

void ObjectResetter::Awake() {
    if (listResetLayer.empty()) return;
    for (int layer = 0; layer < platform::Physics::kLayerCount; ++layer) {
        const bool reset = std::find(listResetLayer.begin(), listResetLayer.end(), layer) != listResetLayer.end();
        // Listed layers are switched on as well as the others off, so earlier settings for this
        // layer are overwritten both ways.
        platform::Physics::IgnoreLayerCollision(gameObject().layer, layer, !reset);
    }
}

void ObjectResetter::Start() {
    // With no character here the offset stays zero, and the volume would later settle at the
    // character's own y and z.
    if (const platform::Transform* character = FollowTarget::Character())
        offset = transform().position() - character->position();
}

void ObjectResetter::Update() {
    if (!FollowTarget::IsLiving()) return;
    const platform::Transform* character = FollowTarget::Character();
    if (!character) return;
    const Vector3 target = character->position() + offset;
    const Vector3 own = transform().position();
    // A 0.02 s frame closes a tenth of the gap; the clamp prevents overshooting when a frame
    // exceeds 0.2 s.
    transform().position(Vector3::Lerp(own, Vector3(own.x, target.y, target.z),
                                       platform::Mathf::Clamp01(platform::Time::deltaTime() * 5.f)));
}

void ObjectResetter::OnTriggerEnter(platform::Collider& other) { other.gameObject().SetActive(false); }

void ObjectResetter::Reflect(platform::TypeBuilder<ObjectResetter>& t) {
    t.Field("listResetLayer", &ObjectResetter::listResetLayer);
    t.Check([](const ObjectResetter& self, const platform::ContentCheck& c) {
        for (int layer : self.listResetLayer)
            if (layer < 0 || layer >= platform::Physics::kLayerCount) c.Fail("listResetLayer", "layers are 0 to 31");
    });
}

TOLVANE_REGISTER_COMPONENT(ObjectResetter);
