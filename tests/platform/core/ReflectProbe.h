/*
 * Carries plain values and two references for the platform to fill or copy by field name, and
 * counts its own Update calls apart from them.
 */
#pragma once
// A test component with a field table, for content loading and for cloning references.
#include <string>

#include "platform/content/Reflect.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class ReflectProbe : public platform::Component {
public:
    float speed = 2.5f;
    int count = 3;
    std::string label = "none";
    platform::Vector3 offset{0, 1, 0};
    platform::Ref<platform::GameObject> target;
    platform::Ref<ReflectProbe> other;
    int updates = 0;  // runtime state, not content

    // Each string is the name a field goes by in the table, bound to its member pointer. updates
    // is not chained, so the table does not know it; a new member that should be content needs its
    // own entry here.
    static void Reflect(platform::TypeBuilder<ReflectProbe>& t) {
        t.Field("speed", &ReflectProbe::speed)
            .Field("count", &ReflectProbe::count)
            .Field("label", &ReflectProbe::label)
            .Field("offset", &ReflectProbe::offset)
            .Field("target", &ReflectProbe::target)
            .Field("other", &ReflectProbe::other);
    }

    void Update() override { ++updates; }
};
