#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/Check.h"
#include "platform/core/Object.h"

namespace platform {

// An event with handlers called in subscription order over a snapshot, so a handler may
// subscribe or unsubscribe others while it runs. Handlers are member functions of Objects;
// one whose object was destroyed is skipped. Removing matches the object and the method.
// A static one is a LocalEvent (Locals.h), so that each engine has its own.
//     static inline LocalEvent<IngameState> GameStateChanged;
//     GameStateChanged.Add<&PlayerController::OnGameStateChanged>(this);
template <class... Args>
class Event {
public:
    template <auto Method, class C>
    void Add(C* target) {
        TOLVANE_CHECK(handlers_.size() < kMaxSnapshot, "an event calls at most 32 handlers; this one would be skipped");
        handlers_.reserve(16);
        handlers_.push_back(
            {target, target->HandleIndex(), target->HandleGeneration(), target->HandleTable(), &Thunk<Method, C>});
    }
    template <auto Method, class C>
    void Remove(C* target) {
        for (size_t i = 0; i < handlers_.size(); ++i)
            if (handlers_[i].target == target && handlers_[i].call == &Thunk<Method, C>) {
                handlers_.erase(handlers_.begin() + static_cast<long>(i));
                return;
            }
    }
    void Invoke(Args... args) const {
        std::array<Handler, kMaxSnapshot> snapshot;
        const size_t n = handlers_.size();  // never above kMaxSnapshot (Add checks)
        for (size_t i = 0; i < n; ++i) snapshot[i] = handlers_[i];
        for (size_t i = 0; i < n; ++i) {
            const Handler& h = snapshot[i];
            if (ObjectTable::Lookup(h.slot, h.generation, h.table)) h.call(h.target, args...);
        }
    }
    size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    static constexpr size_t kMaxSnapshot = 32;
    struct Handler {
        Object* target;
        uint32_t slot;
        uint32_t generation;
        uint32_t table;
        void (*call)(Object*, Args...);
    };
    template <auto Method, class C>
    static void Thunk(Object* target, Args... args) {
        (static_cast<C*>(target)->*Method)(args...);
    }
    std::vector<Handler> handlers_;
};

}  // namespace platform
