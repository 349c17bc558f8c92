#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Base of everything a generational handle can point at (GameObject, Component).
// Each object holds a slot in a global table; destroying bumps the slot's generation so
// every Ref taken earlier reads null at once, while the memory lives on until frame end.
class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object with its own slot
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint32_t HandleIndex() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }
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
};

// The slot table behind Ref<T>. Only Object and Ref touch it.
class ObjectTable {
public:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static uint32_t Acquire(Object* object, uint32_t& generationOut);
    static void Invalidate(uint32_t slot);
    static void Release(uint32_t slot);
    static Object* Lookup(uint32_t slot, uint32_t generation) {
        const Entry& e = entries()[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    static std::vector<Entry>& entries();
    static std::vector<uint32_t>& freeSlots();
};

}  // namespace platform
