/*
 * Gives two services of the device layer something to show on the canvas, a rating question and a
 * short notice. Both components register a lambda as a hook in Awake and take it back in
 * OnDestroy. A rating request runs Open, and the button pressed then closes the dialog and hands
 * its answer to RatingPrompt. A notice runs Show, which starts a timed routine to hide it again.
 */
#include "screens/RatingDialogController.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/device/RatingPrompt.h"
#include "platform/device/ShareSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiHandlers.h"
#include "screens/ViewManager.h"

void RatingDialogController::Awake() {
    if (!platform::Device::current().backend) return;
    hooked_ = true;
    // The lambda holds a bare `this`, so the hook must not outlive the component; hooked_ tells
    // OnDestroy that there is one to remove. The bool the hook passes is ignored.
    platform::RatingPrompt::SetDialogHook([this](bool) { Open(); });
}

void RatingDialogController::OnDestroy() {
    if (hooked_) platform::RatingPrompt::SetDialogHook(nullptr);
}

void RatingDialogController::Open() {
    if (platform::Text* t = questionTxt.get()) t->SetText(platform::RatingPrompt::kQuestion);
    if (platform::GameObject* g = dialog.get()) g->SetActive(true);
}

void RatingDialogController::RateBtn() {
    ViewManager::Click();
    // The dialog closes before the answer goes out, so whatever Respond sets off finds it already
    // hidden.
    if (platform::GameObject* g = dialog.get()) g->SetActive(false);
    platform::RatingPrompt::Respond(platform::RatingPrompt::Answer::Rate);
}

void RatingDialogController::LaterBtn() {
    ViewManager::Click();
    if (platform::GameObject* g = dialog.get()) g->SetActive(false);
    platform::RatingPrompt::Respond(platform::RatingPrompt::Answer::Later);
}

void RatingDialogController::NeverBtn() {
    ViewManager::Click();
    if (platform::GameObject* g = dialog.get()) g->SetActive(false);
    platform::RatingPrompt::Respond(platform::RatingPrompt::Answer::Never);
}

void RatingDialogController::Reflect(platform::TypeBuilder<RatingDialogController>& t) {
    t.Field("dialog", &RatingDialogController::dialog).Field("questionTxt", &RatingDialogController::questionTxt);
}

void ToastController::Awake() {
    platform::ShareSheet::SetToastHook([this](const char* text) { Show(text); });
}

void ToastController::OnDestroy() { platform::ShareSheet::SetToastHook(nullptr); }

void ToastController::Show(const char* text) {
    if (platform::Text* t = toastTxt.get()) t->SetText(text);
    if (platform::GameObject* g = toast.get()) g->SetActive(true);
    // The earlier hide must be stopped, or it would cut the new notice short. With notices at 0 s
    // and 1.5 s, the first routine would hide the second after half a second; restarted, it hides
    // at 3.5 s.
    StopCoroutine(hiding_);
    hiding_ = StartCoroutine(CRHiding());
}

platform::Routine ToastController::CRHiding() {
    // Waits in real seconds rather than game time, so the notice also goes away while game time
    // stands still.
    co_await platform::WaitSecondsRealtime{kShowTime};
    if (platform::GameObject* g = toast.get()) g->SetActive(false);
}

void ToastController::Reflect(platform::TypeBuilder<ToastController>& t) {
    t.Field("toast", &ToastController::toast).Field("toastTxt", &ToastController::toastTxt);
}

TOLVANE_REGISTER_COMPONENT(RatingDialogController);
TOLVANE_REGISTER_COMPONENT(ToastController);
TOLVANE_REGISTER_UI_HANDLER(RatingDialogController, RateBtn);
TOLVANE_REGISTER_UI_HANDLER(RatingDialogController, LaterBtn);
TOLVANE_REGISTER_UI_HANDLER(RatingDialogController, NeverBtn);
