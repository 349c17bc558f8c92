#pragma once
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

// The rating popup of the device layer, drawn on the canvas: the question with rate, later and
// never. It takes the dialog hook while it lives, on a device with a screen only, so headless
// runs are never held up by it.
class RatingDialogController : public platform::Component {
public:
    platform::Ref<platform::GameObject> dialog;
    platform::Ref<platform::Text> questionTxt;

    void Open();
    void RateBtn();
    void LaterBtn();
    void NeverBtn();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<RatingDialogController>& t);

private:
    bool hooked_ = false;
};

// The short notice of the share sheet ("Copied to clipboard"), shown for a moment.
class ToastController : public platform::Component {
public:
    static constexpr float kShowTime = 2.0f;
    platform::Ref<platform::GameObject> toast;
    platform::Ref<platform::Text> toastTxt;

    void Show(const char* text);
    platform::Routine CRHiding();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(platform::TypeBuilder<ToastController>& t);

private:
    platform::RoutineHandle hiding_{};
};
