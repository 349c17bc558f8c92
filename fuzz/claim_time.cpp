// The daily reward's stored claim times: what is read is a calendar time that writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzKit.h"
#include "services/DailyRewardProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto t = Tolvane::ParseClaimTime(fuzzkit::Text(data, size));
    if (!t) return 0;
    const auto made = platform::LocalDateTime::Make(t->year, t->month, t->day, t->hour, t->minute, t->second);
    const auto again = Tolvane::ParseClaimTime(Tolvane::ClaimTimeText(*t));
    if (!made || !again || !(*again == *t)) {
        std::fprintf(stderr, "stored claim time reads as %s, which does not write back the same\n",
                     t->ToString().c_str());
        std::abort();
    }
    return 0;
}
