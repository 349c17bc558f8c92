// Cost of one engine frame with many updating components or many waiting routines.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// Both benchmarks run the same harness, which fills an engine with objects carrying one component
// type and times whole frames, so their results differ only by that component's per-frame work.
constexpr int kObjects = 200;
constexpr double kStep = 1.0 / 60;

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 90.f * Time::deltaTime(); }
};

class Waiter : public Component {
public:
    long long steps = 0;
    void Start() override { StartCoroutine(Loop(this)); }

private:
    // The coroutine holds only this raw pointer across suspensions, so the Waiter must outlive it.
    static Routine Loop(Waiter* self) {
        for (;;) {
            ++self->steps;
            co_await NextFrame{};
        }
    }
};

void Frame(benchmark::State& state) {
    std::string error;
    // SkipWithError does not leave the function; after a failed warm-up frame the timed loop
    // simply runs no iterations.
    if (!Engine::Frame(kStep, false, error)) state.SkipWithError(error.c_str());
}

template <class T>
void FrameWith(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kObjects; ++i) GameObject::Create("Bench")->AddComponent<T>();
    Frame(state);  // Start runs here; what follows is the steady state
    for (auto _ : state) Frame(state);
    // Counts one item per object per frame: 1000 iterations report 200,000 items.
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_Frame200Updates(benchmark::State& state) { FrameWith<Spinner>(state); }
void BM_Frame200RoutinesNextFrame(benchmark::State& state) { FrameWith<Waiter>(state); }

}  // namespace

BENCHMARK(BM_Frame200Updates);
BENCHMARK(BM_Frame200RoutinesNextFrame);
BENCHMARK_MAIN();
