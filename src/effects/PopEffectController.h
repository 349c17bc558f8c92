#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

// The look of a pickup on a pooled effect: each time the effect's object is switched on, a bright
// flash punches out past the pickup's size and fades, and a ring spreads and fades behind it.
// For the eyes only: it draws no random numbers and touches no game
// state, so runs play the same with it or without.
class PopEffectController : public platform::Component {
public:
    platform::Ref<platform::MeshRenderer> flash;
    platform::Ref<platform::MeshRenderer> ring;
    float flashTime = 0.22f;  // seconds
    float flashFromScale = 0.8f;
    float flashToScale = 1.7f;
    float ringTime = 0.4f;
    float ringFromScale = 0.5f;
    float ringToScale = 2.2f;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(platform::TypeBuilder<PopEffectController>& t);

private:
    void Apply();
    void Show(platform::MeshRenderer* renderer, float time, float from, float to, float alpha);
    float t_ = 0;
    float flashAlpha_ = 1;
    float ringAlpha_ = 1;
};
