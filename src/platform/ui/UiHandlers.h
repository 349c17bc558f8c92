#pragma once
#include <string>
#include <string_view>

namespace platform {

class Component;
class GameObject;
struct ComponentType;

// Button handlers that scene content can name: "HomeViewController.PlayBtn" is the member
// PlayBtn() of the component HomeViewController. A component class registers its handlers in
// its source file:
//     TOLVANE_REGISTER_UI_HANDLER(HomeViewController, PlayBtn);
class UiHandlers {
public:
    struct Entry {
        const ComponentType* type;
        void (*call)(Component&);
    };
    static void Add(std::string name, Entry entry);
    // Null when nothing is registered under `name`.
    [[nodiscard]] static const Entry* Find(std::string_view name);
    // The component on `target` the entry calls, or null.
    [[nodiscard]] static Component* TargetOn(const GameObject& target, const Entry& entry);
};

template <class T, void (T::*Method)()>
struct UiHandlerRegistration {
    explicit UiHandlerRegistration(const char* name);
};

}  // namespace platform

#include "platform/core/ComponentType.h"

template <class T, void (T::*Method)()>
platform::UiHandlerRegistration<T, Method>::UiHandlerRegistration(const char* name) {
    UiHandlers::Add(name, {&ComponentTypeOf<T>(), [](Component& c) { (static_cast<T&>(c).*Method)(); }});
}

#define TOLVANE_REGISTER_UI_HANDLER(T, M) \
    static const ::platform::UiHandlerRegistration<T, &T::M> tolvaneUiHandler_##T##_##M(#T "." #M)
