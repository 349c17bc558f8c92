#include "platform/core/Object.h"

#include <cassert>
#include <cstddef>

namespace platform {

namespace {
std::size_t gLive = 0;
}

// The tables are never destroyed: objects held by other statics (the content layer's templates,
// a scene left loaded when the program stops early) are freed at exit, after any table that
// would have been destroyed before them.
std::vector<ObjectTable::Entry>& ObjectTable::entries() {
    static auto* table = [] {
        auto* t = new std::vector<Entry>;
        t->reserve(4096);
        t->push_back({});  // slot 0 is the null handle
        return t;
    }();
    return *table;
}

std::vector<uint32_t>& ObjectTable::freeSlots() {
    static auto* slots = [] {
        auto* s = new std::vector<uint32_t>;
        s->reserve(4096);
        return s;
    }();
    return *slots;
}

uint32_t ObjectTable::Acquire(Object* object, uint32_t& generationOut) {
    auto& table = entries();
    auto& free = freeSlots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(table.size());
        table.push_back({});
    }
    table[slot].object = object;
    generationOut = table[slot].generation;
    ++gLive;
    return slot;
}

void ObjectTable::Invalidate(uint32_t slot) {
    auto& e = entries()[slot];
    if (e.object) {
        e.object = nullptr;
        ++e.generation;
    }
}

void ObjectTable::Release(uint32_t slot) {
    Invalidate(slot);
    freeSlots().push_back(slot);
    --gLive;
}

std::size_t ObjectTable::LiveCount() { return gLive; }

Object::Object() { slot_ = ObjectTable::Acquire(this, generation_); }
Object::Object(const Object&) : Object() {}
Object::~Object() { ObjectTable::Release(slot_); }

void Object::InvalidateHandles() {
    destroyed_ = true;
    ObjectTable::Invalidate(slot_);
}

}  // namespace platform
