/*
 * Checks an address, traces the request and passes an accepted one to the current backend. Refusal
 * holds the rules and returns the reason as text, an empty string meaning accepted; Open logs and
 * traces that reason. Escape stands apart from both and prepares text to be placed inside an
 * address.
 */
#include "platform/device/UrlOpener.h"

#include <cstring>

#include "platform/core/Trace.h"
#include "platform/device/DeviceBackend.h"
#include "platform/device/DeviceLog.h"

namespace platform {

namespace {

constexpr size_t kMaxLength = 4096;

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// A character an address may hold as it is: unreserved, reserved, or the '%' of an escape.
bool AddressCharacter(unsigned char c) { return Unreserved(c) || std::strchr(":/?#[]@!$&'()*+,;=%", c) != nullptr; }

// Only `s` is folded to lower case, so `prefix` must already be lower case. The folding covers
// ASCII letters and does not depend on the locale.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string UrlOpener::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so the shift below gives an index of 0..15: byte 0xC3 becomes 12 and 3,
        // written %C3.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string UrlOpener::Refusal(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxLength) return "the address is longer than " + std::to_string(kMaxLength) + " characters";
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "only absolute http and https addresses are opened";
    // Bytes from 0x80 up are in neither set, so raw UTF-8 is refused until it has been escaped; so
    // is a space.
    for (char ch : url)
        if (!AddressCharacter(static_cast<unsigned char>(ch)))
            return "the address holds a character that must be escaped";
    // The authority runs to the first of these or to the end: "u@host:80/x" after the scheme gives
    // "u@host:80".
    const size_t hostEnd = url.find_first_of("/?#", rest);
    const std::string_view authority = url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
    // What follows the last '@' is the host, here "host:80". One that starts with ':' is a port
    // without a name.
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':') return "the address names no host";
    return "";
}

bool UrlOpener::Open(std::string_view url) {
    const std::string refusal = Refusal(url);
    if (!refusal.empty()) {
        // Cut, so the reason still fits on the line.
        const std::string_view shown = url.substr(0, 200);
        Trace::Event("open_url").Str("url", shown).Str("refused", refusal);
        DeviceLog::Write("not opening \"" + DeviceLog::Escaped(shown) + "\": " + refusal);
        return false;
    }
    // Traced before the backend is asked, so the event appears even when nothing could open the
    // address.
    Trace::Event("open_url").Str("url", url);
    if (!DeviceBackend::Current().OpenURL(std::string(url))) {
        DeviceLog::Write("nothing could open " + std::string(url));
        return false;
    }
    return true;
}

}  // namespace platform
