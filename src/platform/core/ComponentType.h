#pragma once
#include <array>
#include <atomic>
#include <cstdint>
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
    // Has an Update or a LateUpdate of its own: the frame calls only those that do.
    bool updates = true, lateUpdates = true;
    int index = -1;  // in the order the classes were first named, from 0
};

namespace detail {
inline std::atomic<int> componentTypes{0};
constexpr int kKnownComponentTypes = 256;
}  // namespace detail

template <class T>
ComponentType& ComponentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        t.info = &typeid(T);
        t.index = detail::componentTypes.fetch_add(1);
        t.hearsTriggers = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
        t.updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t.lateUpdates = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (std::is_copy_constructible_v<T>)
            t.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        return t;
    }();
    return type;
}

// Whether an object of class `type` is a T, found with dynamic_cast once per class and kept: a
// lookup by class is the engine's commonest question, asked of every UI node every frame.
template <class T>
bool IsA(const ComponentType* type, const Component& c) {
    if (!type || type->index < 0 || type->index >= detail::kKnownComponentTypes)
        return dynamic_cast<const T*>(&c) != nullptr;
    static std::array<uint8_t, detail::kKnownComponentTypes> known{};  // 0 not asked yet, 1 is, 2 is not
    uint8_t& k = known[static_cast<size_t>(type->index)];
    if (k == 0) k = dynamic_cast<const T*>(&c) ? 1 : 2;
    return k == 1;
}

}  // namespace platform
