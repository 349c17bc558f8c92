#pragma once
#include <cstdint>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

// A reference kept across frames: reads null as soon as its target is destroyed (and so once its
// engine is gone, as all its objects are).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target && !target->IsDestroyed()) {
            slot_ = target->HandleIndex();
            generation_ = target->HandleGeneration();
            table_ = target->HandleTable();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (slot_ == 0) return nullptr;
        return static_cast<T*>(ObjectTable::Lookup(slot_, generation_, table_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint32_t table_ = 0;
};

}  // namespace platform
