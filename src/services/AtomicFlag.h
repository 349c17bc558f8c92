#pragma once
#include <atomic>

namespace Tolvane {

// A flag an ad network's callback may set from its own thread. A copied component (a clone
// of a template) starts with the flag down, as a new one would.
class AtomicFlag {
public:
    AtomicFlag() = default;
    AtomicFlag(const AtomicFlag&) {}
    AtomicFlag& operator=(const AtomicFlag&) { return *this; }

    bool load() const { return value_.load(); }
    void store(bool v) { value_.store(v); }
    bool exchange(bool v) { return value_.exchange(v); }
    explicit operator bool() const { return load(); }

private:
    std::atomic<bool> value_{false};
};

}  // namespace Tolvane
