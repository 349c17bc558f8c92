/*
 * Makes slot values in registration order and destroys them in reverse, matched to entries by
 * index.
 */
#include "platform/core/Locals.h"

namespace platform {

std::vector<Locals::Entry>& Locals::Entries() {
    // Built on first call, whichever static initialiser registers first.
    static std::vector<Entry> entries;
    return entries;
}

Locals::Locals() {
    const std::vector<Entry>& entries = Entries();
    values_.reserve(entries.size());
    for (const Entry& e : entries) values_.push_back(e.make(e.owner));
}

Locals::~Locals() {
    const std::vector<Entry>& entries = Entries();
    for (std::size_t i = values_.size(); i-- > 0;) entries[i].destroy(values_[i]);
}

}  // namespace platform
