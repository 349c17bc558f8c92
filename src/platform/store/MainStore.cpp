/*
 * Looks for a set store on each call and builds the fallback under a once_flag, so threads racing
 * for it share one.
 */
#include "platform/store/MainStore.h"

#include <string>

#include "platform/store/SettingsStore.h"

namespace platform {

MainStore::MainStore(SettingsStore* store) : set_(store) {}
// Defined here because unique_ptr needs the complete SettingsStore to delete it.
MainStore::~MainStore() = default;

SettingsStore& MainStore::Main() {
    if (SettingsStore* store = set_.load(std::memory_order_acquire)) return *store;
    std::call_once(fallbackMade_, [this] { fallback_ = std::make_unique<SettingsStore>(std::string()); });
    return *fallback_;
}

}  // namespace platform
