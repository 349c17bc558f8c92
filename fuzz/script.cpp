// The pointer script parser: what it accepts can be played.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "platform/input/PointerScript.h"

using namespace platform;

namespace {
// Ends the process at the first broken rule, so the message names that one alone.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "accepted script breaks: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PointerScript script;
    std::string error;
    if (!script.Parse(fuzzkit::Text(data, size), error)) {
        Require(!error.empty(), "a refusal says why");
        // The steps are not looked at after a refusal, whatever Parse left in them.
        return 0;
    }
    // From zero, so a negative first time fails; equal times pass: 1, 1, 2 is fine, 2, 1 aborts.
    double last = 0;
    for (const PointerScript::Step& s : script.steps()) {
        Require(std::isfinite(s.time) && s.time >= last, "times are finite and never go back");
        Require(s.time <= PointerScript::kMaxTime, "times are within a run's reach");
        // Only finiteness is asked: negative positions pass.
        Require(std::isfinite(s.position.x) && std::isfinite(s.position.y), "positions are finite");
        last = s.time;
    }
    return 0;
}
