// The --now value: what it accepts is a real local time that reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzKit.h"
#include "platform/device/Clock.h"
#include "platform/device/LocalDateTime.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LocalDateTime t;
    std::string error;
    if (!ParseNowOption(fuzzkit::Text(data, size), t, error)) {
        if (error.empty()) std::abort();  // a refusal says why
        return 0;
    }
    const auto made = LocalDateTime::Make(t.year, t.month, t.day, t.hour, t.minute, t.second);
    const auto again = LocalDateTime::Parse(t.ToString());
    if (!made || !again || !(*again == t)) {
        std::fprintf(stderr, "accepted --now %s is no time that reads back as itself\n", t.ToString().c_str());
        std::abort();
    }
    return 0;
}
