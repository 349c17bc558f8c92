#pragma once
// Awaiters for the common shapes of a routine, each the same frame for frame as the loop it
// replaces:
//
//   co_await Tween(0.5f, [&](float f) { transform().position(Vector3::Lerp(a, b, f)); });
//     float t = 0; while (t < 0.5f) { t += Time::deltaTime(); apply(t / 0.5f); co_await NextFrame{}; }
//
//   co_await WaitUntil([&] { return done; });   while (!done) co_await NextFrame{};
//   co_await WaitWhile([&] { return busy; });   while (busy) co_await NextFrame{};
//
// The callables live in the routine's frame while it waits, so they may capture its locals by
// reference.
#include <utility>

#include "platform/compat/Coroutine.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace platform {

struct TweenOptions {
    // Eases the linear fraction before it is applied; nullptr applies it as it is.
    float (*ease)(float) = nullptr;
    // Applies 1 once more when the time is up, in the step that goes on after the tween.
    bool snapToEnd = false;
};

template <class Apply>
class TweenAwaiter : public PolledWait {
public:
    TweenAwaiter(float duration, Apply apply, TweenOptions options)
        : duration_(duration), apply_(std::move(apply)), options_(options) {}

    // The first step runs at once, in the step that awaits, as the loop's first pass would.
    bool await_ready() { return !Step(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().WaitPolled(&Poll, this); }
    void await_resume() const noexcept {}

private:
    // One pass of the loop: false once the time is up. The fraction is t / duration as the loop
    // has it, so it passes 1 on the last step (the Lerps clamp).
    bool Step() {
        if (!(t_ < duration_)) {
            if (options_.snapToEnd) apply_(1.f);
            return false;
        }
        t_ += Time::deltaTime();
        const float f = t_ / duration_;
        apply_(options_.ease ? options_.ease(f) : f);
        return true;
    }
    static bool Poll(void* self) { return !static_cast<TweenAwaiter*>(self)->Step(); }

    float duration_;
    float t_ = 0;
    Apply apply_;
    TweenOptions options_;
};

// Over `duration` seconds of game time, calls `apply` once per frame with the fraction done.
template <class Apply>
TweenAwaiter<Apply> Tween(float duration, Apply apply, TweenOptions options = {}) {
    return TweenAwaiter<Apply>(duration, std::move(apply), options);
}

template <class Predicate, bool kUntil>
class PredicateAwaiter : public PolledWait {
public:
    explicit PredicateAwaiter(Predicate predicate) : predicate_(std::move(predicate)) {}

    // Checked at once: a condition that already holds does not wait a frame.
    bool await_ready() { return Holds(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().WaitPolled(&Poll, this); }
    void await_resume() const noexcept {}

private:
    bool Holds() { return static_cast<bool>(predicate_()) == kUntil; }
    static bool Poll(void* self) { return static_cast<PredicateAwaiter*>(self)->Holds(); }

    Predicate predicate_;
};

// Goes on in the first frame (this one included) in which `predicate` returns true.
template <class Predicate>
PredicateAwaiter<Predicate, true> WaitUntil(Predicate predicate) {
    return PredicateAwaiter<Predicate, true>(std::move(predicate));
}

// Goes on in the first frame (this one included) in which `predicate` returns false.
template <class Predicate>
PredicateAwaiter<Predicate, false> WaitWhile(Predicate predicate) {
    return PredicateAwaiter<Predicate, false>(std::move(predicate));
}

}  // namespace platform
