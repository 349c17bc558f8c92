/*
 * Runs coroutines on components frame by frame and checks when they resume, what ends them and
 * that their memory goes. The routines write lines with Note and stamp a Resumed through Mark,
 * while the tests step the engine and compare what TakeLog returns. The log is shared by
 * components and routines, so a test empties it just before the part it wants to check. Guard
 * objects handed to a routine live in its coroutine frame, so Guard::alive shows whether that
 * frame still exists.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/CoreTestKit.h"

using namespace platform;
using namespace coretest;

namespace {

class RoutineTest : public EngineTest {};

// Where and when a routine came back.
struct Resumed {
    uint64_t frame = 0;
    double time = 0;
    double unscaled = 0;
    // A count and not a flag, so that a second, unwanted resume shows up as 2.
    int count = 0;
};

void Mark(Resumed& r) {
    r.frame = Time::frameCount();
    r.time = Time::timeAsDouble();
    r.unscaled = Time::unscaledTime();
    ++r.count;
}

// The tag is taken by value because the coroutine frame then owns a copy; a reference to the
// caller's temporary would dangle after the first co_await.
Routine LogSteps(std::string tag) {
    Note(tag + ".0");
    co_await NextFrame{};
    Note(tag + ".1");
}

// The inner routine is started but not awaited, so both run side by side. Its first step runs
// inside the StartCoroutine call, which puts inner.0 between the two outer lines.
Routine Outer(Component* self) {
    Note("outer.0");
    self->StartCoroutine(LogSteps("inner"));
    Note("outer.after");
    co_await NextFrame{};
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAlsoWhenStartedByAnotherRoutine) {
    Recorder* r = AddRecorder(GameObject::Create("A"), "A");
    TakeLog();
    r->StartCoroutine(Outer(r));
    EXPECT_EQ(TakeLog(), (Log{"outer.0", "inner.0", "outer.after"}));
    // Both routines resume after A.Update and before A.LateUpdate, but the outer one ends there
    // without a note, so only inner.1 shows.
    Frame();
    EXPECT_EQ(TakeLog(), (Log{"A.Start", "A.Update", "inner.1", "A.LateUpdate"}));
}

// The ways to wait that the table below compares. Invoke is a timed method call and not something
// to co_await, so it goes through Invoker instead of WaitFor.
enum class Wait { NextFrame, EndOfFrame, Seconds, Realtime, Routine, Invoke };

Routine Sleeper(float seconds) { co_await WaitSeconds{seconds}; }

// Performs one kind of wait, then records where it came back. self is needed just for the Routine
// case, which starts a second routine on the same component. out is written after the wait, so it
// has to outlive the routine.
Routine WaitFor(Component* self, Wait kind, float seconds, Resumed* out) {
    switch (kind) {
        case Wait::NextFrame: co_await NextFrame{}; break;
        case Wait::EndOfFrame: co_await EndOfFrame{}; break;
        case Wait::Seconds: co_await WaitSeconds{seconds}; break;
        case Wait::Realtime: co_await WaitSecondsRealtime{seconds}; break;
        case Wait::Routine: co_await self->StartCoroutine(Sleeper(seconds)); break;
        case Wait::Invoke: break;
    }
    Note("resumed");
    Mark(*out);
}

// Records the resume for the Invoke case.
Resumed* gInvoked = nullptr;
// Fire takes no arguments, so it finds its Resumed through gInvoked, which must be set before the
// call falls due. It notes the same line as WaitFor, so both can share the expected logs.
class Invoker : public Recorder {
public:
    void Fire() {
        Note("resumed");
        Mark(*gInvoked);
    }
};

TEST_F(RoutineTest, EachWaitResumesInTheRightFrameAtTheRightTime) {
    // Started in Update of frame kStart; a fixed step of 1/60 s.
    constexpr uint64_t kStart = 10;
    struct Case {
        const char* name;
        Wait kind;
        float seconds;
        float timeScale;
        // Frames count every step, gameTime is scaled by timeScale and realTime is not. At half
        // speed a 0.5 s game wait takes 60 frames and 1 s of real time, while a 0.5 s realtime
        // wait takes 30 frames, in which 0.25 game seconds pass.
        uint64_t frames;  // after kStart
        double gameTime;  // game seconds from the start of the wait to the resume
        double realTime;
        Log phase;  // where in the resume frame it came back
    };
    const Log update{"A.Update", "resumed", "A.LateUpdate"};
    const Log endOfFrame{"A.Update", "A.LateUpdate", "resumed"};
    const Case cases[] = {
        {"NextFrame", Wait::NextFrame, 0, 1, 1, 1 / 60.0, 1 / 60.0, update},
        {"EndOfFrame", Wait::EndOfFrame, 0, 1, 0, 0, 0, endOfFrame},
        {"WaitSeconds 0.5", Wait::Seconds, 0.5f, 1, 30, 0.5, 0.5, update},
        {"WaitSeconds 0.5 at half speed", Wait::Seconds, 0.5f, 0.5f, 60, 0.5, 1.0, update},
        {"WaitSeconds 0.25", Wait::Seconds, 0.25f, 1, 15, 0.25, 0.25, update},
        {"WaitSecondsRealtime 0.5", Wait::Realtime, 0.5f, 1, 30, 0.5, 0.5, update},
        {"WaitSecondsRealtime 0.5 at half speed", Wait::Realtime, 0.5f, 0.5f, 30, 0.25, 0.5, update},
        // The awaiting routine comes back in the frame the awaited one ends.
        {"another routine of 0.5 s", Wait::Routine, 0.5f, 1, 30, 0.5, 0.5, update},
        {"Invoke after 0.5 s", Wait::Invoke, 0.5f, 1, 30, 0.5, 0.5, update},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kStart is an absolute frame number and the clocks are compared with it, so each case
        // needs an engine that counts from zero again.
        FreshEngine();
        Time::timeScale(c.timeScale);
        Resumed start, resumed;
        gInvoked = &resumed;
        auto a = std::make_unique<Invoker>();
        a->id = "A";
        // Taken before the unique_ptr is moved into the object below, since a is empty after that.
        Invoker* self = a.get();
        // The hook holds this iteration's locals by reference, so every frame that may call it has
        // to run before the iteration ends.
        a->on.update = [&](Recorder& r) {
            // Update comes every frame; without this test a new wait would begin in each one.
            if (Time::frameCount() != kStart) return;
            Mark(start);
            if (c.kind == Wait::Invoke)
                self->Invoke<&Invoker::Fire>(c.seconds);
            else
                r.StartCoroutine(WaitFor(&r, c.kind, c.seconds, &resumed));
        };
        GameObject::Create("A")->AddComponent(std::move(a), &ComponentTypeOf<Invoker>());
        // Stops one frame short of the expected one. For "WaitSeconds 0.5" that is 10 + 30 - 1 =
        // 39 frames, and the single Frame below is frame 40. For EndOfFrame it is 9, so the wait
        // begins and ends within frame 10.
        Frames(static_cast<int>(kStart + c.frames) - 1);
        ASSERT_EQ(resumed.count, 0) << "resumed early, in frame " << resumed.frame;
        TakeLog();
        Frame();
        ASSERT_EQ(resumed.count, 1) << "not resumed in frame " << kStart + c.frames;
        EXPECT_EQ(resumed.frame, kStart + c.frames);
        EXPECT_EQ(TakeLog(), c.phase);
        EXPECT_NEAR(resumed.time - start.time, c.gameTime, 1e-5);
        EXPECT_NEAR(resumed.unscaled - start.unscaled, c.realTime, 1e-5);
        // At normal speed the end can also be checked against the clock itself: frame 10 is at
        // 10/60 s, so a 0.5 s wait ends at about 0.667 s.
        if (c.kind == Wait::Seconds && c.timeScale == 1) {
            EXPECT_NEAR(resumed.time, kStart / 60.0 + c.seconds, 1e-5);
        }
        // A few frames more, to catch a wait that fires again.
        Frames(3);
        EXPECT_EQ(resumed.count, 1);
    }
}

TEST_F(RoutineTest, WaitSecondsStandsStillWhilePaused) {
    Recorder* r = AddRecorder(GameObject::Create("A"), "A");
    Resumed resumed;
    r->StartCoroutine(WaitFor(r, Wait::Seconds, 0.1f, &resumed));
    std::string error;
    // Paused frames raise the frame count but not the game time. The wait of 0.1 s needs 6 running
    // steps of 1/60 s, so it ends in frame 20 + 6 = 26.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Engine::Frame(kStep, true, error));
    EXPECT_EQ(resumed.count, 0);
    Frames(6);
    EXPECT_EQ(resumed.count, 1);
    EXPECT_EQ(resumed.frame, 26u);
}

// ended is set only by running to the end, so it tells a finished routine from one that was
// destroyed while waiting. "body" shows whether even the first step ran.
Routine Held(Guard guard, bool* ended) {
    (void)guard;
    Note("body");
    co_await NextFrame{};
    *ended = true;
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothingAndFreesTheRoutine) {
    GameObject* go = GameObject::Create("A");
    Recorder* r = AddRecorder(go, "A");
    go->SetActive(false);
    TakeLog();
    bool ended = false;
    // The call creates the coroutine, guard included, before StartCoroutine can refuse it. The
    // refusal therefore has to destroy it as well as return an empty handle.
    RoutineHandle h = r->StartCoroutine(Held(Guard{}, &ended));
    EXPECT_FALSE(h);
    EXPECT_EQ(Guard::alive, 0);
    EXPECT_EQ(TakeLog(), Log{});
    // Switching the object on again must not start the refused routine late.
    go->SetActive(true);
    Frames(3);
    EXPECT_FALSE(ended);
    EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineThatEndedIsHarmless) {
    Recorder* r = AddRecorder(GameObject::Create("A"), "A");
    bool firstEnded = false, secondEnded = false;
    RoutineHandle first = r->StartCoroutine(Held(Guard{}, &firstEnded));
    Frame();
    ASSERT_TRUE(firstEnded);
    EXPECT_FALSE(RoutineScheduler::IsRunning(first));
    // Started after the first has ended, so that a stale handle which wrongly matched a later
    // routine would stop this one.
    RoutineHandle second = r->StartCoroutine(Held(Guard{}, &secondEnded));
    r->StopCoroutine(first);
    r->StopCoroutine(first);
    r->StopCoroutine(RoutineHandle{});
    EXPECT_TRUE(RoutineScheduler::IsRunning(second));
    Frame();
    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(Guard::alive, 0);
}

// Has no end of its own, so it goes away only by being destroyed while suspended. The parameter
// and the local are two guards, which checks that both kinds of variable are cleaned up.
Routine Ticker(Guard guard, std::string tag) {
    (void)guard;
    Guard local;
    for (;;) {
        Note(tag);
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectEndsItsRoutinesForGood) {
    enum class End { Deactivate, DeactivateParent, Destroy, StopAll, Stop };
    for (End end : {End::Deactivate, End::DeactivateParent, End::Destroy, End::StopAll, End::Stop}) {
        const char* const kNames[] = {"deactivate", "deactivate parent", "destroy", "StopAllCoroutines",
                                      "StopCoroutine"};
        SCOPED_TRACE(kNames[static_cast<int>(end)]);
        // Guard::alive is compared with exact numbers below, so each way of ending begins with a
        // fresh engine.
        FreshEngine();
        GameObject* parent = GameObject::Create("P");
        GameObject* go = GameObject::Create("A", &parent->transform());
        Recorder* r = AddRecorder(go, "A");
        RoutineHandle tick = r->StartCoroutine(Ticker(Guard{}, "tick"));
        Resumed waited;
        RoutineHandle wait = r->StartCoroutine(WaitFor(r, Wait::Seconds, 0.2f, &waited));
        // Two frames are about 0.033 s, well short of the 0.2 s wait, so both routines are still
        // suspended when the end comes.
        Frames(2);
        EXPECT_EQ(Guard::alive, 2) << "the parameter and the local";
        TakeLog();
        switch (end) {
            case End::Deactivate: go->SetActive(false); break;
            case End::DeactivateParent: parent->SetActive(false); break;
            case End::Destroy: Destroy(go); break;
            case End::StopAll: r->StopAllCoroutines(); break;
            case End::Stop:
                r->StopCoroutine(tick);
                r->StopCoroutine(wait);
                break;
        }
        EXPECT_EQ(Guard::alive, 0) << "the routine's frame is destroyed at once";
        EXPECT_FALSE(RoutineScheduler::IsRunning(tick));
        EXPECT_FALSE(RoutineScheduler::IsRunning(wait));
        // Switching back on is the attempt to revive them. Both objects are set because the case
        // may have switched off either one; a destroyed object is left alone.
        if (end != End::Destroy) {
            go->SetActive(true);
            parent->SetActive(true);
        }
        // 30 frames are 0.5 s, long past the moment the 0.2 s wait would have come back.
        Frames(30);
        for (const std::string& line : TakeLog()) EXPECT_NE(line, "tick");
        EXPECT_EQ(waited.count, 0);
    }
}

// Deactivation comes from inside the running step. That step still runs up to its next co_await,
// where the routine ends instead of suspending for good.
Routine SwitchesItselfOff(Component* self, Guard guard) {
    (void)guard;
    co_await NextFrame{};
    Note("before");
    self->gameObject().SetActive(false);
    Note("rest of the step");
    co_await NextFrame{};
    Note("never");
}

// The same from Destroy, with a timed wait as the last one, so that this kind of wait is not left
// behind either.
Routine DestroysItself(Component* self, Guard guard) {
    (void)guard;
    co_await NextFrame{};
    Destroy(&self->gameObject());
    Note("rest of the step");
    co_await WaitSeconds{0.1f};
    Note("never");
}

TEST_F(RoutineTest, RoutineThatEndsItsOwnObjectFinishesTheStepAndStops) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        FreshEngine();
        GameObject* go = GameObject::Create("A");
        Recorder* r = AddRecorder(go, "A");
        r->StartCoroutine(destroy ? DestroysItself(r, Guard{}) : SwitchesItselfOff(r, Guard{}));
        TakeLog();
        Frame();
        // A.LateUpdate is absent from both logs, as the object is gone or off before that phase.
        // OnDisable and OnDestroy run within the call, ahead of the rest of the step.
        const Log expected = destroy ? Log{"A.Start", "A.Update", "A.OnDisable", "A.OnDestroy", "rest of the step"}
                                     : Log{"A.Start", "A.Update", "before", "A.OnDisable", "rest of the step"};
        EXPECT_EQ(TakeLog(), expected);
        EXPECT_EQ(Guard::alive, 0);
        EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
        if (!destroy) go->SetActive(true);
        Frames(10);
        for (const std::string& line : TakeLog()) EXPECT_NE(line, "never");
    }
}

TEST_F(RoutineTest, InvokeIsCancelledWithItsObject) {
    auto a = std::make_unique<Invoker>();
    a->id = "A";
    Resumed resumed;
    gInvoked = &resumed;
    GameObject* go = GameObject::Create("A");
    Invoker* inv = static_cast<Invoker*>(go->AddComponent(std::move(a), &ComponentTypeOf<Invoker>()));
    inv->Invoke<&Invoker::Fire>(0.25f);
    // 10 of the 15 frames that 0.25 s takes. Off and on again must drop the pending call, not
    // pause it, so 30 more frames bring nothing.
    Frames(10);
    go->SetActive(false);
    go->SetActive(true);
    Frames(30);
    EXPECT_EQ(resumed.count, 0);
}

}  // namespace
