#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace platform {

class Collider;
class Component;
class Object;

// Old object -> its copy, used to point a clone's references into the clone itself.
using RefRemap = std::unordered_map<const Object*, Object*>;

// What the engine knows of a component class: how to copy it and, once the content layer has
// registered it by name, how to remap the references among its fields.
struct ComponentType {
    std::string name;
    const std::type_info* info = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;  // set when the type is default-constructible
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    void (*remap)(Component&, const RefRemap&) = nullptr;
    // Has an OnTriggerEnter of its own: a trigger pair with no such component on either object
    // changes nothing, so the physics world does not test it.
    bool hearsTriggers = true;
};

template <class T>
ComponentType& ComponentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        t.info = &typeid(T);
        t.hearsTriggers = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
        if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (std::is_copy_constructible_v<T>)
            t.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        return t;
    }();
    return type;
}

}  // namespace platform
