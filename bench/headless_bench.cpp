// How many times faster than real time a headless run plays, start-up and exit included:
// `tolvane --headless --autoplay=center --levels N --seed 1`, each run in a fresh data folder.
//
//   cmake --build build --target headless_bench tolvane && build/bench/headless_bench
//   TOLVANE_BENCH_OTHER=/path/to/old/tolvane:/path/to/old/assets build/bench/headless_bench
//
// BM_HeadlessRealTime/N: N levels. The game time of a run is read once from its trace (the last
// event's time); then the programs run alternately, and for each the counters say the median
// wall time (<label>_ms), game time over it (<label>_x) and over the child's user and system
// time (<label>_cpu_x).
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "run_bench.h"

namespace {

std::vector<std::string> Args(long levels, bool trace) {
    std::vector<std::string> a{"--headless", "--autoplay=center", "--levels", std::to_string(levels), "--seed", "1"};
    if (trace) a.push_back("--trace");
    return a;
}

// The time of the last event in a trace file, 0 when there is none.
double LastEventTime(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    double t = 0;
    while (std::getline(in, line))
        if (line.rfind("{\"t\":", 0) == 0) t = std::stod(line.substr(5));
    return t;
}

void BM_HeadlessRealTime(benchmark::State& state) {
    const long levels = state.range(0);
    const std::vector<runbench::Program> programs = runbench::Programs();
    std::map<std::string, double> gameSeconds;
    std::map<std::string, std::vector<double>> wall, cpu;
    const std::string tracePath = "/tmp/tolvane-bench-trace-" + std::to_string(getpid());
    for (const runbench::Program& p : programs) {
        if (!runbench::Run(p, Args(levels, true), tracePath).ok) {
            state.SkipWithError(("cannot run " + p.binary).c_str());
            return;
        }
        gameSeconds[p.label] = LastEventTime(tracePath);
    }
    std::remove(tracePath.c_str());
    for (auto _ : state) {
        for (const runbench::Program& p : programs) {
            const runbench::Result r = runbench::Run(p, Args(levels, false));
            if (!r.ok) {
                state.SkipWithError(("a run of " + p.binary + " failed").c_str());
                return;
            }
            wall[p.label].push_back(r.wallMs);
            cpu[p.label].push_back(r.cpuMs);
        }
    }
    for (const runbench::Program& p : programs) {
        const double w = runbench::Median(wall[p.label]), c = runbench::Median(cpu[p.label]);
        state.counters[p.label + "_game_s"] = gameSeconds[p.label];
        state.counters[p.label + "_ms"] = w;
        state.counters[p.label + "_cpu_ms"] = c;
        state.counters[p.label + "_x"] = w > 0 ? gameSeconds[p.label] * 1e3 / w : 0;
        state.counters[p.label + "_cpu_x"] = c > 0 ? gameSeconds[p.label] * 1e3 / c : 0;
    }
}
BENCHMARK(BM_HeadlessRealTime)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRealTime)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
