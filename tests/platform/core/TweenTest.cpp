/*
 * Runs Tween, WaitUntil and WaitWhile next to the plain loops they replace and demands the same
 * values in the same frames. The two sides write to records of their own, which are compared after
 * enough frames for both to finish. The other tests stop a tween from outside and from its own
 * callback, and follow a routine's name through the scheduler, the trace and the message of an
 * uncaught exception. Many expected frame numbers count the first pass, which runs inside
 * StartCoroutine before any further frame.
 */
#include "platform/core/Tween.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/CoreTestKit.h"
#include "platform/core/Trace.h"

using namespace platform;
using namespace coretest;

namespace {

class TweenTest : public EngineTest {
protected:
    // Frames with steps taken in turn from `steps`.
    static void Steps(const std::vector<double>& steps, int n) {
        std::string error;
        // The index starts at 0 on each call, so a second call begins the pattern again. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Engine::Frame(steps[static_cast<size_t>(i) % steps.size()], false, error)) << error;
    }
};

// Equality is exact, floats included, so the tween has to do the same arithmetic as the loop and
// not merely come close.
struct Sample {
    uint64_t frame;
    float f;
    bool operator==(const Sample&) const = default;
};
// Lets a failed comparison print frames and values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Sample& s) { return os << "{frame " << s.frame << ", " << s.f << "}"; }

// after stays 0 until the routine gets past its loop, which the test takes as not finished.
struct Track {
    std::vector<Sample> applied;
    uint64_t after = 0;  // frame in which the code after the loop ran
};

// The loop the tween stands for, written out.
Routine HandLoop(float duration, TweenOptions o, Track* out) {
    // Time is added before the value is applied, so the first value is above 0 and the last may
    // pass 1. After the last pass the loop still waits a frame before its test fails, so the snap
    // to 1 and after fall one frame later. With a duration of 0 the body is skipped, and so is the
    // division.
    float t = 0;
    while (t < duration) {
        t += Time::deltaTime();
        const float f = t / duration;
        out->applied.push_back({Time::frameCount(), o.ease ? o.ease(f) : f});
        co_await NextFrame{};
    }
    if (o.snapToEnd) out->applied.push_back({Time::frameCount(), 1.f});
    out->after = Time::frameCount();
}

// The callback holds a copy of the out pointer, so the Track itself must outlive the routine.
Routine Tweened(float duration, TweenOptions o, Track* out) {
    co_await Tween(
        duration,
        [out](float f) {
            out->applied.push_back({Time::frameCount(), f});
        },
        o);
    out->after = Time::frameCount();
}

// A curve that differs from the plain fraction between 0 and 1, so a tween that skipped the ease
// would fail. Its values past 1 also show whether the input was clamped.
float Squared(float x) { return x * x; }

TEST_F(TweenTest, AppliesWhatTheHandWrittenLoopAppliesInTheSameFrames) {
    struct Case {
        const char* name;
        float duration;
        std::vector<double> steps;
        float timeScale;
        TweenOptions options;
    };
    const Case cases[] = {
        {"0.5 s at 60 fps", 0.5f, {1 / 60.0}, 1, {}},
        {"0.2 s at 60 fps (the loop runs 13 steps: the sum falls short)", 0.2f, {1 / 60.0}, 1, {}},
        {"uneven steps", 0.3f, {1 / 30.0, 1 / 90.0, 1 / 45.0, 1 / 20.0}, 1, {}},
        {"at half speed", 0.25f, {1 / 60.0}, 0.5f, {}},
        {"eased", 0.5f, {1 / 60.0}, 1, {.ease = &Squared}},
        {"snapped to the end", 0.2f, {1 / 60.0}, 1, {.snapToEnd = true}},
        {"no time at all", 0.f, {1 / 60.0}, 1, {}},
        {"no time at all, snapped", 0.f, {1 / 60.0}, 1, {.snapToEnd = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        Time::timeScale(c.timeScale);
        // One object for each form, so each routine has its own owner and neither can end the
        // other.
        Recorder* a = AddRecorder(GameObject::Create("A"), "A");
        Recorder* b = AddRecorder(GameObject::Create("B"), "B");
        Steps(c.steps, 3);  // a step behind, so the first pass adds a real delta
        Track hand, tween;
        a->StartCoroutine(HandLoop(c.duration, c.options, &hand));
        b->StartCoroutine(Tweened(c.duration, c.options, &tween));
        // Far more than any case needs: the longest at 60 fps takes about 30 frames.
        Steps(c.steps, 120);
        // Without this, two routines that both failed to finish would compare equal, with 0 on
        // each side.
        ASSERT_NE(hand.after, 0u);
        EXPECT_EQ(tween.applied, hand.applied);
        EXPECT_EQ(tween.after, hand.after);
        EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
    }
}

TEST_F(TweenTest, StepsThatSumExactlyApplyEachSixteenthOnceAndGoOnAFrameLater) {
    Recorder* a = AddRecorder(GameObject::Create("A"), "A");
    // 1/64 and 0.25 are exact in binary, so the sum has no rounding and reaches the duration after
    // exactly 16 steps. The one frame run here gives the first pass a delta of 1/64, hence 1/16 in
    // frame 1.
    Steps({1 / 64.0}, 1);
    Track run;
    a->StartCoroutine(Tweened(0.25f, {}, &run));  // 16 steps of 1/64 s
    ASSERT_EQ(run.applied.size(), 1u);
    EXPECT_EQ(run.applied[0], (Sample{1, 1 / 16.f}));  // the first pass runs at once
    Steps({1 / 64.0}, 20);
    // Sample i belongs to frame 1 + i with the value (i + 1) / 16, so the last is exactly 1 in
    // frame 16.
    ASSERT_EQ(run.applied.size(), 16u);
    for (size_t i = 0; i < run.applied.size(); ++i)
        EXPECT_EQ(run.applied[i], (Sample{1 + i, static_cast<float>(i + 1) / 16.f}));
    EXPECT_EQ(run.after, 17u);  // the frame after the last pass, where the loop's test fails
}

Routine TweenedWith(Guard guard, Component* self, int stopOnCall, int* calls) {
    (void)guard;
    // The callback refers to variables in the coroutine frame, so it must not run once the routine
    // is freed. Here it can itself ask for the stop, while the tween is still in the middle of
    // calling it. With stopOnCall at -1 the count, which rises from 1, does not match.
    co_await Tween(1.f, [&](float) {
        if (++*calls == stopOnCall) self->StopAllCoroutines();
    });
    Note("after");
}

TEST_F(TweenTest, StoppedFromOutsideOrFromItsOwnApplyItAppliesNoMoreAndFreesTheRoutine) {
    for (bool fromInside : {false, true}) {
        SCOPED_TRACE(fromInside ? "stopped by its own apply" : "stopped from outside");
        FreshEngine();
        Recorder* a = AddRecorder(GameObject::Create("A"), "A");
        int calls = 0;
        a->StartCoroutine(TweenedWith(Guard{}, a, fromInside ? 5 : -1, &calls));
        // One call at the start and four in these frames make five. From inside, the fifth call is
        // the one that stops the routine.
        Frames(4);
        if (!fromInside) a->StopAllCoroutines();
        const int stoppedAt = 5;  // the first pass at the start and one in each of the 4 frames
        Frames(4);
        EXPECT_EQ(calls, stoppedAt);
        EXPECT_EQ(Guard::alive, 0);
        EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
        // The tween lasts 1 s, so 60 more frames would take a surviving one to its end and log
        // "after".
        Frames(60);
        EXPECT_EQ(calls, stoppedAt);
        for (const std::string& line : TakeLog()) EXPECT_NE(line, "after");
    }
}

// Both forms of a wait on a flag that a component's Update flips in a given frame.
enum class Form { Loop, Awaiter };
Routine WaitOnFlag(bool until, Form form, const bool* flag, int* checks, uint64_t* wentOn) {
    // Copies the two pointers, so the predicate can be handed to an awaiter, and counts each poll.
    // It returns the raw flag in both modes; whether true or false ends the wait is left to the
    // code below.
    auto holds = [=] {
        ++*checks;
        return *flag;
    };
    if (form == Form::Loop) {
        if (until)
            while (!holds()) co_await NextFrame{};
        else
            while (holds()) co_await NextFrame{};
    } else if (until) {
        co_await WaitUntil(holds);
    } else {
        co_await WaitWhile(holds);
    }
    *wentOn = Time::frameCount();
    Note("went on");
}

TEST_F(TweenTest, WaitUntilAndWaitWhileGoOnWhereTheirLoopsWould) {
    struct Case {
        const char* name;
        bool until;
        uint64_t flipFrame;  // 0: flipped before the wait begins
        uint64_t wentOn;
        int checks;
    };
    // Each wait begins after frame 2 with one check at once. If the flag already fits, that is the
    // only check and the routine goes on in frame 2. With a flip in frame 7 there are checks in
    // frames 3 to 7 as well: 1 + 5 = 6.
    const Case cases[] = {
        {"until, already true: no frame passes", true, 0, 2, 1},
        {"until, true from frame 7", true, 7, 7, 6},
        {"while, already false: no frame passes", false, 0, 2, 1},
        {"while, false from frame 7", false, 7, 7, 6},
    };
    for (const Case& c : cases) {
        for (Form form : {Form::Loop, Form::Awaiter}) {
            SCOPED_TRACE(std::string(c.name) + (form == Form::Loop ? " (loop)" : " (awaiter)"));
            FreshEngine();
            // Starts at the value that keeps the wait going: false for until, true for while.
            bool flag = !c.until;
            Hooks hooks;
            hooks.update = [&](Recorder&) {
                // Frames seen here count from 1, so a flipFrame of 0 does not match and the flag
                // is set by hand further down.
                if (Time::frameCount() == c.flipFrame) flag = c.until;
            };
            Recorder* a = AddRecorder(GameObject::Create("A"), "A", hooks);
            Frames(2);
            if (c.flipFrame == 0) flag = c.until;
            int checks = 0;
            uint64_t wentOn = 0;
            a->StartCoroutine(WaitOnFlag(c.until, form, &flag, &checks, &wentOn));
            // Two frames have run, so 7 - 3 = 4 more lead to frame 6 and leave the flip to the
            // single Frame below.
            Frames(c.flipFrame ? static_cast<int>(c.flipFrame) - 3 : 0);
            if (c.flipFrame) {
                EXPECT_EQ(wentOn, 0u);
                TakeLog();
                Frame();
                // Polled where NextFrame resumes: after Update, before LateUpdate.
                EXPECT_EQ(TakeLog(), (Log{"A.Update", "went on", "A.LateUpdate"}));
            }
            EXPECT_EQ(wentOn, c.wentOn);
            // A finished wait must not be polled again, so the number of checks stays as it was.
            Frames(5);
            EXPECT_EQ(checks, c.checks);
            EXPECT_EQ(RoutineScheduler::LiveCount(), 0u);
        }
    }
}

// Notes the name it runs under in each of its steps, the poll of its wait among them.
Routine Sleepy(std::vector<std::string>* seen) {
    // The name is copied into a string at once, so the list does not depend on how long the
    // scheduler keeps it.
    seen->push_back(RoutineScheduler::CurrentName());
    co_await NextFrame{};
    seen->push_back(RoutineScheduler::CurrentName());
    co_await WaitUntil([&] {
        seen->push_back(RoutineScheduler::CurrentName());
        return Time::frameCount() >= 3;
    });
}

TEST_F(TweenTest, RoutinesAreNamedAfterTheirFunctionUnlessRenamed) {
    Recorder* a = AddRecorder(GameObject::Create("A"), "A");
    std::vector<std::string> plainSeen, renamedSeen;
    const RoutineHandle plain = a->StartCoroutine(Sleepy(&plainSeen));
    // Named is applied to the routine before it starts, so the first step, which runs inside this
    // call, already sees "nap".
    const RoutineHandle renamed = a->StartCoroutine(Sleepy(&renamedSeen).Named("nap"));
    EXPECT_STREQ(RoutineScheduler::NameOf(plain), "Sleepy");
    EXPECT_STREQ(RoutineScheduler::NameOf(renamed), "nap");
    // The routines are suspended here, so none is current although both are alive.
    EXPECT_EQ(RoutineScheduler::CurrentName(), nullptr);
    Frames(3);  // its two steps, then the wait asked at once and in frames 2 and 3
    EXPECT_EQ(plainSeen, std::vector<std::string>(5, "Sleepy"));
    EXPECT_EQ(renamedSeen, std::vector<std::string>(5, "nap"));
    // A handle to an ended routine has no name, and gives null instead of an old one.
    EXPECT_EQ(RoutineScheduler::NameOf(plain), nullptr);
    EXPECT_EQ(RoutineScheduler::CurrentName(), nullptr);
}

// The position is at the end after writing, so it goes back to the start first. ch is an int
// because EOF has to stay distinct from every byte value.
std::string Read(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    return text;
}

Routine OneFrame() { co_await NextFrame{}; }

TEST_F(TweenTest, TheTraceShowsRoutinesStartingAndEndingOnlyWhenAskedTo) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    Trace::Enable(true, out);
    Recorder* a = AddRecorder(GameObject::Create("A"), "A");
    Frame();
    const RoutineHandle before = a->StartCoroutine(OneFrame());  // its start is not traced, its end is
    // Switched on between two starts, so the first routine shows only its end and the next ones
    // their start too.
    RoutineScheduler::TraceRoutines(true);
    const RoutineHandle ended = a->StartCoroutine(OneFrame());
    const RoutineHandle stopped = a->StartCoroutine(OneFrame().Named("nap"));
    // Stopped in the frame it started in; it is traced with the phase "stop", where a routine that
    // runs out gets "end".
    a->StopCoroutine(stopped);
    Frames(2);
    RoutineScheduler::TraceRoutines(false);
    a->StartCoroutine(OneFrame());
    Frames(2);
    // Tracing is switched off before the file is read and closed, so nothing more is written to
    // it.
    Trace::Enable(false);
    const std::string text = Read(out);
    std::fclose(out);
    // Builds one expected line. The time is passed as text because it is compared as printed, to
    // four decimals: 1/60 is 0.0167 and 2/60 is 0.0333.
    auto line = [](const char* t, int frame, const char* phase, RoutineHandle h, const char* name) {
        return std::string("{\"t\":") + t + ",\"frame\":" + std::to_string(frame) +
               ",\"event\":\"routine\",\"phase\":\"" + phase + "\",\"id\":" + std::to_string(h.id) + ",\"name\":\"" +
               name + "\"}\n";
    };
    EXPECT_EQ(text, line("0.0167", 1, "start", ended, "OneFrame") + line("0.0167", 1, "start", stopped, "nap") +
                        line("0.0167", 1, "stop", stopped, "nap") + line("0.0333", 2, "end", before, "OneFrame") +
                        line("0.0333", 2, "end", ended, "OneFrame"));
}

// Waits a frame first, so the exception comes up while the engine resumes the routine and not
// inside StartCoroutine.
Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(TweenTest, ARoutineThatThrowsIsNamedInTheMessage) {
    // In this style the child process starts the test program afresh and runs up to the death
    // test, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so the parent's engine is not touched. The throw comes in the
    // first of the two frames, and the pattern is matched against what the child wrote to stderr.
    EXPECT_DEATH(
        {
            Recorder* a = AddRecorder(GameObject::Create("A"), "A");
            a->StartCoroutine(Throws());
            Frames(2);
        },
        "routine Throws threw: boom");
}

}  // namespace
