// The command line, one argument a line: what it accepts ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "app/Options.h"

namespace {
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "accepted options break: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = fuzzkit::Lines(data, size);
    // The program name takes slot 0, as in main, so the first input line is argument 1.
    args.insert(args.begin(), "tolvane");
    std::vector<char*> argv;
    // Pointers are taken only after the insert, which may move the strings; args must outlive
    // argv.
    for (std::string& a : args) argv.push_back(a.data());
    // Not counted in argc: two input lines give argc 3 and four entries here.
    argv.push_back(nullptr);
    Options o;
    std::string error;
    if (!Options::Parse(static_cast<int>(args.size()), argv.data(), o, error)) {
        Require(!error.empty(), "a refusal says why");
        return 0;
    }
    Require(o.fps >= 1 && o.fps <= 1000, "the time step is sane");
    // Tests presence, not value: zero frames counts as given, and neither being set passes.
    Require(!(o.frames && o.seconds), "one way to say how long");
    if (o.seconds) {
        Require(std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= Options::kMaxSeconds,
                "seconds are finite and bounded");
        // Headless runs cast this product to long long, which overflows just above 9.22e18.
        Require(*o.seconds * o.fps < 9.2e18, "the frame count fits");
    }
    for (const Options::Shot& shot : o.screenshots)
        Require(std::isfinite(shot.time) && shot.time >= 0 && !shot.path.empty(), "pictures are due at a time");
    return 0;
}
