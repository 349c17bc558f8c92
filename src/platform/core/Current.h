#pragma once

namespace platform {

namespace detail {
[[noreturn]] void NoCurrentEngine();
[[noreturn]] void SecondEngine();
}  // namespace detail

// A part of the engine (its clock, input, scenes, ...). The Engine owns one of each as a member,
// and a part is current from its construction to its destruction, so the static calls the game
// makes (Time::deltaTime(), Input::GetMouseButton(0), ...) reach the engine that is running.
// Only one engine is current at a time; creating a second one stops the program.
template <class T>
class Current {
public:
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

    // Asking with no engine is a programmer error and stops the program.
    static T& current() {
        if (!current_) [[unlikely]]
            detail::NoCurrentEngine();
        return *static_cast<T*>(current_);
    }
    // Null while no engine is running.
    static T* currentOrNull() { return static_cast<T*>(current_); }

protected:
    Current() {
        if (current_) detail::SecondEngine();
        current_ = this;
    }
    ~Current() { current_ = nullptr; }

private:
    static inline Current* current_ = nullptr;
};

}  // namespace platform
