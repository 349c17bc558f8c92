#pragma once
#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace platform {

// Drives the simulated ad networks from the long-lived services object: it applies the
// scene's default behaviour with the command line's --ads over it when it wakes, answers due
// loads and ends ads whose time is up once per frame, and forgets all ads when it goes.
class AdSimulator : public Component {
public:
    // Same form as --ads; validated when the content loads.
    std::string defaultSpec = "admob=fill:always;placement=fill:always";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<AdSimulator>& t);
};

}  // namespace platform
