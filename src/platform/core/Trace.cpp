/*
 * Builds one trace line in the `Line`'s own buffer and hands it to the sink when the `Line` is
 * destroyed. The constructor settles whether tracing is on and writes the brace and common fields;
 * later calls append key-value pairs in call order.
 */
#include "platform/core/Trace.h"

#include <cinttypes>

#include "platform/core/Time.h"

namespace platform {

Trace::Line::Line(const char* event) : on_(Enabled()) {
    if (!on_) return;
    Raw("{");
    Num("t", Time::timeAsDouble());
    Int("frame", static_cast<long long>(Time::frameCount()));
    Str("event", event);
}

// Characters past 510 are dropped, so the destructor's newline still fits in the 512 bytes.
void Trace::Line::Raw(std::string_view s) {
    for (char c : s)
        if (len_ + 2 < sizeof(buf_)) buf_[len_++] = c;
}

void Trace::Line::Key(const char* key) {
    // A length of 1 means only the opening brace is there, so the first key gets no comma.
    if (len_ > 1) Raw(",");
    Raw("\"");
    Raw(key);
    Raw("\":");
}

Trace::Line& Trace::Line::Str(const char* key, std::string_view value) {
    if (!on_) return *this;
    Key(key);
    Raw("\"");
    for (char c : value) {
        if (c == '"' || c == '\\') Raw("\\");
        if (static_cast<unsigned char>(c) < 0x20) continue;
        Raw(std::string_view(&c, 1));
    }
    Raw("\"");
    return *this;
}

Trace::Line& Trace::Line::Int(const char* key, long long value) {
    if (!on_) return *this;
    Key(key);
    char tmp[32];
    int n = std::snprintf(tmp, sizeof tmp, "%lld", value);
    Raw(std::string_view(tmp, static_cast<size_t>(n)));
    return *this;
}

Trace::Line& Trace::Line::Num(const char* key, double value) {
    if (!on_) return *this;
    Key(key);
    char tmp[32];
    int n = std::snprintf(tmp, sizeof tmp, "%.4f", value);
    Raw(std::string_view(tmp, static_cast<size_t>(n)));
    return *this;
}

Trace::Line::~Line() {
    if (!on_) return;
    Raw("}");
    buf_[len_++] = '\n';
    current().sink_.Write(buf_, len_);
}

}  // namespace platform
