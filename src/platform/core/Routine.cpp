#include "platform/core/Routine.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Coroutine frames are recycled through size-classed free lists, so starting routines in
// steady state does not touch the heap.
class FramePool {
public:
    static constexpr std::size_t kClasses = 8;  // 64 .. 8192 bytes
    // Frame sizes differ between compilers; one run of every common class up front means the
    // first routine of a new size (the music stop at the end of a level) finds a frame waiting.
    FramePool() {
        for (std::size_t c = 0; c < kPrewarmedClasses; ++c) Grow(c);
    }
    void* Allocate(std::size_t size) {
        std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (!free_[c]) Grow(c);
        FreeNode* n = free_[c];
        free_[c] = n->next;
        return n;
    }
    void Free(void* p, std::size_t size) {
        std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        auto* n = static_cast<FreeNode*>(p);
        n->next = free_[c];
        free_[c] = n;
    }

private:
    struct FreeNode {
        FreeNode* next;
    };
    // A run of frames at once, so that a new high of routines alive together (a few more coins,
    // trails and squares than ever before) seldom reaches the heap mid-level. Never given back.
    static constexpr std::size_t kFramesPerGrowth = 16;
    static constexpr std::size_t kPrewarmedClasses = 6;  // up to 2048 bytes
    void Grow(std::size_t c) {
        auto* block = static_cast<char*>(::operator new(SizeOf(c) * kFramesPerGrowth));
        for (std::size_t i = kFramesPerGrowth; i-- > 0;) {
            auto* n = reinterpret_cast<FreeNode*>(block + i * SizeOf(c));
            n->next = free_[c];
            free_[c] = n;
        }
    }
    static std::size_t SizeOf(std::size_t c) { return std::size_t{64} << c; }
    static std::size_t ClassOf(std::size_t size) {
        std::size_t c = 0;
        while (c < kClasses && SizeOf(c) < size) ++c;
        return c;
    }
    std::array<FreeNode*, kClasses> free_{};
};

// Shared by every engine, like the heap it stands in front of: it holds nothing but free memory.
FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

RoutineScheduler::RoutineScheduler() { slots_.reserve(1024); }

RoutineScheduler::~RoutineScheduler() {
    traceRoutines_ = false;  // the trace may be gone already
    for (Slot& s : slots_) Kill(s);
}

void RoutineScheduler::Traced(const char* phase, uint64_t id, Routine::Handle h) {
    if (current().traceRoutines_ && h)
        Trace::Event("routine").Str("phase", phase).Int("id", static_cast<long long>(id)).Str("name", h.promise().name);
}

RoutineScheduler::Slot* RoutineScheduler::Find(uint64_t id) {
    for (Slot& s : current().slots_)
        if (s.id == id && !s.dead) return &s;
    return nullptr;
}

void RoutineScheduler::Kill(Slot& s) {
    if (s.dead) return;
    s.dead = true;
    Traced("stop", s.id, s.handle);
    // A routine stopped from inside its own step is destroyed once that step suspends.
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
}

// Runs one step of the routine in slot `index`; the slot vector may grow meanwhile.
void RoutineScheduler::Step(std::size_t index) {
    auto& slots = current().slots_;
    Routine::Handle h = slots[index].handle;
    slots[index].running = true;
    h.promise().wait = {};
    const char* outer = std::exchange(current().currentName_, h.promise().name);
    h.resume();
    current().currentName_ = outer;
    Slot& s = slots[index];
    s.running = false;
    if (h.done() || s.dead) {
        const bool finished = h.done();
        if (finished && !s.dead) Traced("end", s.id, h);
        s.dead = true;
        h.destroy();
        s.handle = {};
        if (finished) ResumeWaitersOf(s.id);
    }
}

// Asks the polled wait of the routine in slot `index` whether it goes on. The poll runs as part of
// the routine's step: stopping the routine from inside it takes effect once it returns.
bool RoutineScheduler::Poll(std::size_t index, uint64_t frame) {
    auto& slots = current().slots_;
    Routine::Handle h = slots[index].handle;
    WaitState& w = h.promise().wait;
    slots[index].running = true;
    const char* outer = std::exchange(current().currentName_, h.promise().name);
    const bool goOn = w.poll(w.pollState);
    current().currentName_ = outer;
    Slot& s = slots[index];
    s.running = false;
    if (s.dead) {
        h.destroy();
        s.handle = {};
        return false;
    }
    if (!goOn) w.frame = frame + 1;
    return goOn;
}

// A routine awaiting another one goes on in the same step that ends it, wherever the two sit
// in the slot list. One that was stopped instead releases its waiters at the next resume phase.
void RoutineScheduler::ResumeWaitersOf(uint64_t id) {
    auto& slots = current().slots_;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& w = slots[i];
        if (w.dead || w.running) continue;
        const WaitState& ws = w.handle.promise().wait;
        if (ws.kind == WaitKind::Routine && ws.routine == id) Step(i);
    }
}

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) { Pool().Free(p, size); }

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    wait = {WaitKind::NextFrame, 0, 0, Time::frameCount() + 1, 0};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(EndOfFrame) {
    wait = {WaitKind::EndOfFrame, 0, 0, Time::frameCount() + (RoutineScheduler::InEndOfFrame() ? 1 : 0), 0};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSeconds w) {
    wait = {WaitKind::Seconds, w.seconds, 0, Time::frameCount(), 0};
    return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    wait = {WaitKind::Realtime, w.seconds, 0, Time::frameCount(), 0};
    return {};
}
RoutineHandle Routine::promise_type::await_transform(RoutineHandle h) {
    wait = {WaitKind::Routine, 0, 0, Time::frameCount(), h.id};
    return h;
}
void Routine::promise_type::WaitPolled(bool (*poll)(void*), void* state) {
    wait = {WaitKind::NextFrame, 0, 0, Time::frameCount() + 1, 0, poll, state};
}

void Routine::promise_type::unhandled_exception() noexcept {
    const char* what = "an exception";
    std::string message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
        what = message.c_str();
    } catch (...) {}
    std::fprintf(stderr, "tolvane: routine %s threw: %s\n", name, what);
    std::fflush(stderr);
    std::terminate();
}

bool RoutineHandle::await_ready() const noexcept { return !RoutineScheduler::IsRunning(*this); }
void RoutineHandle::await_suspend(std::coroutine_handle<>) const noexcept {}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto& slots = current().slots_;
    uint64_t id = current().nextId_++;
    slots.push_back({id, h, owner, false, false});
    Traced("start", id, h);
    Step(slots.size() - 1);
    return Find(id) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Slot* s = Find(handle.id)) Kill(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Slot& s : current().slots_)
        if (s.owner == owner) Kill(s);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) { return handle.id != 0 && Find(handle.id) != nullptr; }

void RoutineScheduler::ResumeTimed() {
    const uint64_t frame = Time::frameCount();
    auto& slots = current().slots_;
    // Index loop: routines started meanwhile are appended and have already run their first step.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (s.dead || s.running) continue;
        WaitState& w = s.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame: ready = frame >= w.frame; break;
            case WaitKind::Seconds:
            case WaitKind::Realtime:
                if (frame > w.frame) {
                    w.elapsed += w.kind == WaitKind::Seconds ? Time::deltaTime() : Time::unscaledDeltaTime();
                    // Tolerance for the fixed step's rounding: 30 steps of 1/60 s are half a second.
                    ready = w.elapsed + 1e-6 >= w.duration;
                }
                break;
            case WaitKind::Routine: ready = !IsRunning(RoutineHandle{w.routine}); break;
            case WaitKind::EndOfFrame: break;
        }
        if (ready && w.poll) ready = Poll(i, frame);
        if (ready) Step(i);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    const uint64_t frame = Time::frameCount();
    RoutineScheduler& r = current();
    auto& slots = r.slots_;
    r.inEndOfFrame_ = true;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (s.dead || s.running) continue;
        const WaitState& w = s.handle.promise().wait;
        if (w.kind == WaitKind::EndOfFrame && frame >= w.frame) Step(i);
    }
    r.inEndOfFrame_ = false;
}

void RoutineScheduler::Compact() {
    auto& slots = current().slots_;
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].dead && !slots[i].running) continue;
        slots[out++] = slots[i];
    }
    slots.resize(out);
}

const char* RoutineScheduler::NameOf(RoutineHandle handle) {
    const Slot* s = Find(handle.id);
    return s && s->handle ? s->handle.promise().name : nullptr;
}

size_t RoutineScheduler::LiveCount() {
    size_t n = 0;
    for (const Slot& s : current().slots_) n += s.dead ? 0 : 1;
    return n;
}

}  // namespace platform
