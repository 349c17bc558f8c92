#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The platform's log (stderr on the desktop). Lines come from the platform pieces (a refused
// address, a failed screenshot) and the few components that are meant to log.
class DeviceLog {
public:
    static void Write(std::string_view line);
    // Tests read the running engine's lines here instead (null: stderr again).
    using Sink = std::function<void(std::string_view line)>;
    static void SetSink(Sink sink);
    // Text from outside made safe for one log line: control characters and backslashes as
    // \xNN and \\, so a value cannot forge a line or move the terminal.
    static std::string Escaped(std::string_view text);
    // The same of at most `maxCharacters` characters (UTF-8 sequences kept whole), and an
    // ellipsis after it when the text was longer: a value from outside cannot flood the log.
    static std::string Escaped(std::string_view text, size_t maxCharacters);
};

}  // namespace platform
