/*
 * Sends each log line to the running engine's sink, or to stderr when none is set. Write passes
 * the line on as given, so callers put outside text through Escaped first, as ShareSheet does with
 * a path.
 */
#include "platform/device/DeviceLog.h"

#include <cstdio>
#include <utility>

#include "platform/device/Device.h"

namespace platform {

void DeviceLog::SetSink(Sink sink) { Device::current().logSink = std::move(sink); }

void DeviceLog::Write(std::string_view line) {
    // With no engine running the lines go to stderr.
    if (const Device* d = Device::currentOrNull(); d && d->logSink) {
        d->logSink(line);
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
            // High half first: a newline, 0x0a, becomes \x0a.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string DeviceLog::Escaped(std::string_view text, size_t maxCharacters) {
    size_t characters = 0, end = 0;
    for (; end < text.size(); ++end) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // before a lead byte: "abc" with a limit of 2 stops at c.
        const bool continues = (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80;
        if (!continues && characters++ == maxCharacters) break;
    }
    if (end == text.size()) return Escaped(text);
    return Escaped(text.substr(0, end)) + "\u2026";
}

}  // namespace platform
