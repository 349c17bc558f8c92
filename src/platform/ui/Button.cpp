/*
 * Gives the UI button its content fields and checks, its pressed state and its click. Pointer
 * callbacks set or clear pressed_, and OnPointerClick goes through Click(), which code can also
 * call directly. Click() looks up each onClick binding by handler name in UiHandlers and calls it,
 * then raises clicked and last onAnyClick.
 */
#include "platform/ui/Button.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiHandlers.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(Button);

void UiHandlerBinding::Reflect(TypeBuilder<UiHandlerBinding>& t) {
    t.Field("target", &UiHandlerBinding::target).Field("handler", &UiHandlerBinding::handler);
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("pressedScale", &Button::pressedScale)
        .Field("pressedTint", &Button::pressedTint)
        .Field("onClick", &Button::onClick)
        .Check([](const Button& b, const ContentCheck& check) {
            for (size_t i = 0; i < b.onClick.size(); ++i) {
                const UiHandlerBinding& h = b.onClick[i];
                const std::string field = "onClick[" + std::to_string(i) + "]";
                const UiHandlers::Entry* e = UiHandlers::Find(h.handler);
                if (!e) check.Fail(field + ".handler", "\"" + h.handler + "\" is no registered button handler");
                if (!h.target) check.Fail(field + ".target", "a handler needs a target object");
                if (!UiHandlers::TargetOn(*h.target, *e))
                    check.Fail(field + ".target", "\"" + h.target->name + "\" has no " + e->type->name);
            }
        });
}

// Takes interactable as it is at the press; switching it during the hold leaves pressed_ alone.
void Button::OnPointerDown(const PointerEventData&) { pressed_ = interactable; }
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A handler may destroy this button, so a Ref watches it. Once self is empty, onClick and
    // clicked must not be touched, being members.
    const Ref<Button> self(this);
    for (const UiHandlerBinding& h : onClick) {
        GameObject* target = h.target.get();
        const UiHandlers::Entry* e = UiHandlers::Find(h.handler);
        if (!target || !e) continue;  // gone since loading: that step has no effect
        if (Component* c = UiHandlers::TargetOn(*target, *e)) e->call(*c);
        if (!self) return;  // a handler destroyed the button
    }
    clicked.Invoke();
    // Listeners of clicked can destroy the button too, hence the second test.
    if (self && onAnyClick) onAnyClick(*this);
}

}  // namespace platform
