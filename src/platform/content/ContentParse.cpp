/*
 * Reads a whole content file into a string, checking existence, kind and size before opening it;
 * failures become ContentErrors carrying the label.
 */
#include "platform/content/ContentParse.h"

#include <fstream>
#include <sstream>

#include "platform/content/ContentError.h"

namespace fs = std::filesystem;

namespace platform {

std::string ReadContentFile(const fs::path& path, const std::string& label) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) throw ContentError(label, "", "", "no such file");
    if (!fs::is_regular_file(status)) throw ContentError(label, "", "", "is not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw ContentError(label, "", "", "cannot be read: " + ec.message());
    // Exactly 33554432 bytes still passes; the shift by 20 turns that bound into the message's 32.
    if (size > kMaxContentFileBytes)
        throw ContentError(label, "", "", "is larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MB");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(label, "", "", "cannot be read");
    std::stringstream ss;
    // An empty file sets failbit on ss, not on in, so it yields an empty string without a fault.
    ss << in.rdbuf();
    if (in.bad()) throw ContentError(label, "", "", "cannot be read");
    return ss.str();
}

}  // namespace platform
