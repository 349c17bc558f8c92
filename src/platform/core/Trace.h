#pragma once
#include <cstdio>
#include <string_view>

#include "platform/core/Current.h"
#include "platform/core/TraceSink.h"

namespace platform {

// One JSON object per line on stdout for each game event (--trace). Writes into a fixed
// buffer: no allocation, so tracing does not disturb what it observes. Output goes through
// TraceSink, which knows what a failed write means.
class Trace : public Current<Trace> {
public:
    static bool Enabled() {
        const Trace* t = currentOrNull();
        return t && t->enabled_;
    }
    static void Enable(bool on, std::FILE* out = stdout) {
        current().enabled_ = on;
        current().sink_.Reset(out);
    }
    // A write failed for another reason than a reader gone (said on stderr when it happened).
    static bool Failed() {
        const Trace* t = currentOrNull();
        return t && t->sink_.failed();
    }

    class Line {
    public:
        explicit Line(const char* event);
        Line& Str(const char* key, std::string_view value);
        Line& Int(const char* key, long long value);
        Line& Num(const char* key, double value);
        ~Line();  // writes the line

    private:
        void Raw(std::string_view s);
        void Key(const char* key);
        char buf_[512];
        size_t len_ = 0;
        bool on_;
    };
    // Trace::Event("state").Str("state", "Ingame_Playing").Int("level", 1);
    static Line Event(const char* event) { return Line(event); }

private:
    friend class Engine;
    Trace() = default;
    bool enabled_ = false;
    TraceSink sink_;
};

}  // namespace platform
