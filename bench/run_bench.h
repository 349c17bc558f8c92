// Whole runs of the game program, timed from spawning to exit, for the benchmarks that measure
// what a player waits for. A second program (an older build, with its own assets) can run beside
// it, alternately, so both see the same machine:
//
//   TOLVANE_BENCH_OTHER=/path/to/tolvane:/path/to/its/assets
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_kit.h"

extern char** environ;

namespace runbench {

struct Program {
    std::string label;  // "this" or "other"
    std::string binary;
    std::string assets;  // empty: the program's own
};

// This build's game next to the benchmark's folder, and the other program when one is named.
inline std::vector<Program> Programs() {
    namespace fs = std::filesystem;
    std::vector<Program> out{
        {"this", (fs::canonical("/proc/self/exe").parent_path().parent_path() / "tolvane").string(), ""}};
    if (const char* other = std::getenv("TOLVANE_BENCH_OTHER"); other && *other) {
        const std::string s = other;
        const size_t colon = s.find(':');
        out.push_back({"other", s.substr(0, colon), colon == std::string::npos ? "" : s.substr(colon + 1)});
    }
    return out;
}

struct Result {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;  // user + system of the child
};

// Runs `program` with `args` in a data folder of its own, made fresh for the run and removed
// after it; stdout goes to `out` (or /dev/null), stderr to /dev/null.
inline Result Run(const Program& program, const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    namespace fs = std::filesystem;
    char dirTemplate[] = "/tmp/tolvane-bench-XXXXXX";
    Result r;
    if (!mkdtemp(dirTemplate)) return r;
    const std::string data = dirTemplate;
    std::vector<std::string> argv{program.binary};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--data-dir");
    argv.push_back(data);
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TOLVANE_ASSETS=", 0) != 0) env.emplace_back(*e);
    if (!program.assets.empty()) env.push_back("TOLVANE_ASSETS=" + program.assets);
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    const bool spawned = posix_spawn(&pid, program.binary.c_str(), &files, nullptr, cargv.data(), cenv.data()) == 0;
    const bool waited = spawned && wait4(pid, &status, 0, &usage) == pid;
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&files);
    std::error_code ec;
    fs::remove_all(data, ec);
    r.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return r;
}

inline double Median(std::vector<double> v) { return benchkit::Percentile(std::move(v), 0.5); }

}  // namespace runbench
