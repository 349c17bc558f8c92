#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/Current.h"

namespace platform {

class SettingsStore;

// The engine's settings store, behind SettingsStore::Main(): the one the app or a test set, or
// else an in-memory one made when first asked for.
class MainStore : public Current<MainStore> {
public:
    ~MainStore();

    SettingsStore& Main();
    void Set(SettingsStore* store) { set_.store(store, std::memory_order_release); }
    // A store being destroyed stops being the main one.
    void Forget(SettingsStore* store) { set_.compare_exchange_strong(store, nullptr); }

private:
    friend class Engine;
    explicit MainStore(SettingsStore* store);

    std::atomic<SettingsStore*> set_;
    std::once_flag fallbackMade_;
    std::unique_ptr<SettingsStore> fallback_;
};

}  // namespace platform
