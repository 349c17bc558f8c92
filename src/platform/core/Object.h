#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Check.h"
#include "platform/core/Current.h"

namespace platform {

// Base of everything a generational handle can point at (GameObject, Component).
// Each object holds a slot in its engine's table; destroying bumps the slot's generation so
// every Ref taken earlier reads null at once, while the memory lives on until frame end.
class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object with its own slot
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint32_t HandleIndex() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }
    // The table the slot belongs to: a handle kept from an earlier engine matches no object.
    uint32_t HandleTable() const { return table_; }
    // True from Destroy on; the object gets no further callback.
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class GameObject;
    friend class Scene;
    // Makes every handle to this object read null. Called once by Destroy.
    void InvalidateHandles();
    bool destroyed_ = false;

private:
    uint32_t slot_;
    uint32_t generation_;
    uint32_t table_;
};

// The slot table behind Ref<T>, one per engine. Only Object and Ref touch it.
class ObjectTable : public Current<ObjectTable> {
public:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static uint32_t Acquire(Object* object, uint32_t& generationOut, uint32_t& tableOut);
    static void Invalidate(uint32_t slot);
    static void Release(uint32_t slot);
    // Null once the object is destroyed, and for a handle from another engine's table.
    static Object* Lookup(uint32_t slot, uint32_t generation, uint32_t table) {
        const ObjectTable* t = currentOrNull();
        if (!t || t->serial_ != table) return nullptr;
        TOLVANE_CHECK(slot < t->entries_.size(), "a handle past the end of its engine's object table");
        const Entry& e = t->entries_[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    static std::size_t LiveCount() { return current().live_; }
    // Objects destroyed since the table was made: the end of a frame looks for destroyed
    // objects to free only when this moved.
    static std::size_t DestroyedCount() { return current().destroyed_; }

private:
    friend class Engine;
    ObjectTable();

    static inline uint32_t lastSerial_ = 0;  // numbers the tables, so no two share a serial
    uint32_t serial_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> freeSlots_;
    std::size_t live_ = 0;
    std::size_t destroyed_ = 0;
};

}  // namespace platform
