#pragma once
#include <string>
#include <string_view>

namespace platform {

// Opening an address with the system (browser or the matching app). Only absolute http and
// https addresses are passed on; anything else is refused and the reason logged. Each request
// is traced ({"event":"open_url","url":...}, with "refused" when it was).
class UrlOpener {
public:
    static bool Open(std::string_view url);
    // Why `url` is not opened, or "" when it is.
    static std::string Refusal(std::string_view url);
    // Percent-escapes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~), so a UTF-8 text
    // can be one value of a query; a space becomes %20.
    static std::string Escape(std::string_view text);
};

}  // namespace platform
