#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/base/Check.h"
#include "platform/core/Current.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {

// The engine's home for what would otherwise be static state: the live level's handle, the
// game's state events, a choice one screen makes for another. Each EngineLocal declared
// anywhere (usually as a static member) registers a slot while the program's statics are
// initialised; every engine makes all the slots' values from their declared initial ones as it
// starts and destroys them with itself, so each engine starts clean, no test resets anything
// by hand, and play never allocates a slot.
class Locals : public Current<Locals> {
public:
    template <class T>
    static T& Get(std::size_t slot) {
        const Locals& l = current();
        TOLVANE_CHECK(slot < l.values_.size(), "an engine-local value declared after the engine started");
        return *static_cast<T*>(l.values_[slot]);
    }
    // Registers a slot; `owner` (the EngineLocal) outlives every engine.
    static std::size_t NewSlot(const void* owner, void* (*make)(const void*), void (*destroy)(void*)) {
        std::vector<Entry>& entries = Entries();
        entries.push_back({owner, make, destroy});
        return entries.size() - 1;
    }

private:
    friend class Engine;
    Locals();
    ~Locals();  // in the reverse order of making

    struct Entry {
        const void* owner;
        void* (*make)(const void*);
        void (*destroy)(void*);
    };
    // Filled before main and only read after.
    static std::vector<Entry>& Entries();
    std::vector<void*> values_;
};

// A value of type T that each engine holds for itself, starting from `initial`.
//     static inline EngineLocal<std::string> targetScene;
template <class T>
class EngineLocal {
public:
    EngineLocal() : EngineLocal(T{}) {}
    explicit EngineLocal(T initial) : initial_(std::move(initial)), slot_(Locals::NewSlot(this, &Make, &Destroy)) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T& get() const { return Locals::Get<T>(slot_); }
    T* operator->() const { return &get(); }
    EngineLocal& operator=(T value) {
        get() = std::move(value);
        return *this;
    }
    operator T&() const { return get(); }

private:
    static void* Make(const void* self) { return new T(static_cast<const EngineLocal*>(self)->initial_); }
    static void Destroy(void* value) { delete static_cast<T*>(value); }
    T initial_;
    std::size_t slot_;
};

// A Ref held by each engine for itself: the usual "the live one" handle of a component.
template <class T>
class LocalRef {
public:
    T* get() const { return ref_.get().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Ref<T>() const { return ref_.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    LocalRef& operator=(T* target) {
        ref_.get() = Ref<T>(target);
        return *this;
    }
    LocalRef& operator=(std::nullptr_t) {
        ref_.get() = Ref<T>();
        return *this;
    }

private:
    EngineLocal<Ref<T>> ref_;
};

// An Event held by each engine for itself, with the Event's calls.
template <class... Args>
class LocalEvent {
public:
    template <auto Method, class C>
    void Add(C* target) {
        event_.get().template Add<Method>(target);
    }
    template <auto Method, class C>
    void Remove(C* target) {
        event_.get().template Remove<Method>(target);
    }
    void Invoke(Args... args) const { event_.get().Invoke(args...); }
    size_t Count() const { return event_.get().Count(); }

private:
    EngineLocal<Event<Args...>> event_;
};

}  // namespace platform
