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

// Which of Ts an object of class `type` is, as a mask (bit i: the i-th of Ts), found with
// dynamic_cast once per class and kept: a lookup by class is the engine's commonest question,
// and a walk that asks several kinds of every component (the UI layout, every node every frame)
// pays one look-up for all of them.
template <class... Ts>
uint32_t KindsOf(const ComponentType* type, const Component& c) {
    static_assert(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 31, "a bit a kind, and one for 'known'");
    auto work = [&] {
        uint32_t mask = 0, bit = 1;
        ((mask |= dynamic_cast<const Ts*>(&c) ? bit : 0, bit <<= 1), ...);
        return mask;
    };
    if (!type || type->index < 0 || type->index >= detail::kKnownComponentTypes) return work();
    constexpr uint32_t kKnown = 1u << 31;
    static std::array<uint32_t, detail::kKnownComponentTypes> known{};
    uint32_t& k = known[static_cast<size_t>(type->index)];
    if (!(k & kKnown)) k = work() | kKnown;
    return k & ~kKnown;
}

// Whether an object of class `type` is a T.
template <class T>
bool IsA(const ComponentType* type, const Component& c) {
    return KindsOf<T>(type, c) != 0;
}

}  // namespace platform
