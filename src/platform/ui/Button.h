#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Locals.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandlers.h"

namespace platform {

template <class Owner>
class TypeBuilder;

// A handler named in content: the component method "Class.Method" (registered with
// TOLVANE_REGISTER_UI_HANDLER) on the object `target`.
struct UiHandlerBinding {
    Ref<GameObject> target;
    std::string handler;
    static void Reflect(TypeBuilder<UiHandlerBinding>& t);
};

// A pressable control. While pressed its rectangle draws at `pressedScale` and darker (its
// whole subtree, label and icon included); a button that is not interactable draws
// desaturated at half alpha and takes no click, though it still keeps the pointer from what
// lies below. A click is raised when the pointer is released over the button it was pressed
// on: first the content's onClick handlers in order, then the code listeners of `clicked`.
class Button : public Component, public ClickHandler {
public:
    bool interactable = true;
    float pressedScale = 0.92f;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    std::vector<UiHandlerBinding> onClick;
    Event<> clicked;

    static void Reflect(TypeBuilder<Button>& t);

    [[nodiscard]] bool pressed() const { return pressed_; }
    // Raises the click as a release over the button would (an interactable, active button).
    void Click();

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnDisable() override { pressed_ = false; }

    // Called after every click with the button; the trace and the click sound hook in here.
    static inline EngineLocal<void (*)(Button&)> onAnyClick{nullptr};

private:
    bool pressed_ = false;
};

}  // namespace platform
