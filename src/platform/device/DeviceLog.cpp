#include "platform/device/DeviceLog.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {
DeviceLog::Sink& CurrentSink() {
    static DeviceLog::Sink sink;
    return sink;
}
}  // namespace

void DeviceLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void DeviceLog::Write(std::string_view line) {
    if (CurrentSink()) {
        CurrentSink()(line);
        return;
    }
    std::fprintf(stderr, "tolvane: %.*s\n", static_cast<int>(line.size()), line.data());
}

std::string DeviceLog::Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
