#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/compat/Coroutine.h"
#include "platform/core/Current.h"

namespace platform {

class Component;

// What a routine can wait for (co_await NextFrame{}; co_await WaitSeconds{0.5f}; ...).
struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds;  // game time: scaled, stops while the game is paused
};
struct WaitSecondsRealtime {
    float seconds;  // unscaled time
};

// Identifies a started routine; awaiting it waits until that routine has ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double duration = 0;   // seconds to wait
    double elapsed = 0;    // seconds summed so far
    uint64_t frame = 0;    // frame in which the wait began / may resume
    uint64_t routine = 0;  // routine waited for
    // A polled wait (platform/core/Tween.h): asked each frame where NextFrame would resume;
    // true goes on, false waits one more frame.
    bool (*poll)(void*) = nullptr;
    void* pollState = nullptr;
};

// Awaiters the scheduler polls once per frame derive from this (Tween, WaitUntil, WaitWhile).
struct PolledWait {};

// The return type of a routine: Routine CRMovingUp() { ... co_await NextFrame{}; }
// Nothing runs until Component::StartCoroutine takes it; its first step then runs at once.
class Routine {
public:
    struct promise_type {
        WaitState wait;
        const char* name = "routine";  // the coroutine's function name, for messages and the trace

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);

        // The default argument is filled in inside the coroutine, so it names the coroutine.
        Routine get_return_object(const char* function = __builtin_FUNCTION()) {
            name = function;
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        [[noreturn]] void unhandled_exception() noexcept;  // says which routine threw, then ends the program

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(NextFrame);
        Suspend await_transform(EndOfFrame);
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(WaitSecondsRealtime w);
        RoutineHandle await_transform(RoutineHandle h);
        template <class W>
        requires std::derived_from<W, PolledWait> W await_transform(W w) { return w; }
        // Called by a polled awaiter that goes on waiting: polls from the next frame on.
        void WaitPolled(bool (*poll)(void*), void* state);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Renames the routine for messages and the trace: StartCoroutine(CRFading().Named("fade")).
    Routine&& Named(const char* name) && {
        if (handle_) handle_.promise().name = name;
        return std::move(*this);
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Steps every live routine; one per engine, driven by its frame loop.
class RoutineScheduler : public Current<RoutineScheduler> {
public:
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    // Resumes routines waiting for the next frame, game time, real time or another routine.
    static void ResumeTimed();
    // Resumes routines waiting for the end of the frame.
    static void ResumeEndOfFrame();
    // Drops finished routines; call once per frame after every phase.
    static void Compact();
    static size_t LiveCount();
    static bool InEndOfFrame() { return current().inEndOfFrame_; }
    // The routine's name while it runs; nullptr once it has ended or been stopped.
    static const char* NameOf(RoutineHandle handle);
    // The routine whose step is running now (nullptr between steps).
    static const char* CurrentName() { return current().currentName_; }
    // Writes a "routine" event to the trace as each routine starts and ends. Off by default, so
    // game traces hold game events only.
    static void TraceRoutines(bool on) { current().traceRoutines_ = on; }

private:
    friend class Engine;
    RoutineScheduler();
    ~RoutineScheduler();  // destroys every routine left

    struct Slot {
        uint64_t id;
        Routine::Handle handle;
        Component* owner;
        bool running;
        bool dead;
    };
    static Slot* Find(uint64_t id);
    static void Kill(Slot& s);
    static void Step(std::size_t index);
    static bool Poll(std::size_t index, uint64_t frame);
    static void Traced(const char* phase, uint64_t id, Routine::Handle h);
    static void ResumeWaitersOf(uint64_t id);

    std::vector<Slot> slots_;
    uint64_t nextId_ = 1;
    bool inEndOfFrame_ = false;
    bool traceRoutines_ = false;
    const char* currentName_ = nullptr;
};

}  // namespace platform
