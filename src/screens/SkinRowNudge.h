#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Locals.h"
#include "platform/math/Vector3.h"

// On the first visit to the skin screen of a run, slides the view a little sideways and back,
// so the row reads as something to swipe. It moves only its own object (the camera) and puts it
// back exactly where it stood; the carousel, its skins and its choice are left alone.
class SkinRowNudge : public platform::Component {
public:
    float distance = 0.7f;  // to the view's right, world units
    float delay = 0.4f;     // seconds after the screen opens
    float duration = 0.8f;  // seconds out and back

    static inline platform::EngineLocal<bool> shown{false};

    [[nodiscard]] bool Nudging() const { return active_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(platform::TypeBuilder<SkinRowNudge>& t);

private:
    void Finish();
    platform::Vector3 origin_{};
    platform::Vector3 side_{};
    float elapsed_ = 0;
    bool active_ = false;
};
