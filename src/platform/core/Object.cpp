/*
 * Gives each object a table slot and recycles it. Construction acquires the slot,
 * InvalidateHandles cuts off its handles early, and the destructor returns it for reuse.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <cstddef>

namespace platform {

ObjectTable::ObjectTable() : serial_(++lastSerial_) {
    entries_.reserve(4096);
    entries_.push_back({});  // slot 0 is the null handle
    freeSlots_.reserve(4096);
}

uint32_t ObjectTable::Acquire(Object* object, uint32_t& generationOut, uint32_t& tableOut) {
    ObjectTable& t = current();
    uint32_t slot;
    if (!t.freeSlots_.empty()) {
        slot = t.freeSlots_.back();
        t.freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.entries_.size());
        t.entries_.push_back({});
    }
    t.entries_[slot].object = object;
    // A reused slot keeps its bumped generation: after one release it hands out 2, so old handles
    // holding 1 stay null.
    generationOut = t.entries_[slot].generation;
    tableOut = t.serial_;
    ++t.live_;
    return slot;
}

void ObjectTable::Invalidate(uint32_t slot) {
    auto& e = current().entries_[slot];
    // Release comes here again after InvalidateHandles; the null check keeps the generation and
    // destroyed count from moving twice.
    if (e.object) {
        e.object = nullptr;
        ++e.generation;
        ++current().destroyed_;
    }
}

void ObjectTable::Release(uint32_t slot) {
    Invalidate(slot);
    ObjectTable& t = current();
    t.freeSlots_.push_back(slot);
    --t.live_;
}

Object::Object() { slot_ = ObjectTable::Acquire(this, generation_, table_); }
Object::Object(const Object&) : Object() {}
Object::~Object() { ObjectTable::Release(slot_); }

void Object::InvalidateHandles() {
    destroyed_ = true;
    ObjectTable::Invalidate(slot_);
}

}  // namespace platform
