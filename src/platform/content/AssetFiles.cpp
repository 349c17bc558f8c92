/*
 * Judges whether picture and font bytes have the structure a decoder relies on, without decoding
 * them, and keeps content paths inside the assets folder. The file checks read a whole file under
 * a size limit and hand its bytes to the matching byte check, which also works alone on data in
 * memory. The byte checks follow the format's own lengths and offsets, comparing them with the
 * size of the data before reading there. An empty text is a pass.
 */
#include "platform/content/AssetFiles.h"

#include <array>
#include <fstream>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Big-endian, as PNG and font files store numbers. The cast through unsigned char keeps bytes from
// 0x80 up from sign-extending. The caller must have checked that at + 3 lies inside b.
uint32_t Be32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
uint16_t Be16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}

// The CRC-32 that PNG chunks carry, by one table lookup per byte. The table is built on the first
// call and kept. The register starts as all ones and is inverted at the end, so empty input gives
// 0.
uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// The whole file, or a fault: missing, not a file, empty or above `limit`.
std::string ReadWhole(const fs::path& file, std::uintmax_t limit, std::string& bytes) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return "is missing";
    if (!fs::is_regular_file(status)) return "is not a file";
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return "cannot be read: " + ec.message();
    if (size == 0) return "is empty";
    // Tested before the resize below, so the limit also bounds the memory taken. The shift turns
    // bytes into MB: 64 << 20 gives 64.
    if (size > limit) return "is larger than " + std::to_string(limit >> 20) + " MB";
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return "cannot be read";
    return {};
}

// Bytes outside printable ASCII become '?' so that a damaged tag can stand in a message. No tag
// the checks look for holds a '?', so this makes no false match.
std::string Tag(std::string_view b, size_t at) {
    std::string t(b.substr(at, 4));
    for (char& c : t)
        if (c < 32 || c > 126) c = '?';
    return t;
}

}  // namespace

fs::path PathInsideAssets(const fs::path& root, const fs::path& base, std::string_view relative, std::string& fault) {
    const fs::path rel(relative);
    if (relative.empty()) {
        fault = "names no file";
        return {};
    }
    // Joining with / lets an absolute path, or one naming another Windows drive, replace base, so
    // both are refused first.
    if (rel.is_absolute() || rel.has_root_name()) {
        fault = "\"" + std::string(relative) + "\" is not a path inside the assets folder";
        return {};
    }
    // Worked out on the text alone; the file need not exist. With root assets and base
    // assets/scenes, ../art/a.png becomes art/a.png seen from root and passes, while ../../a.png
    // becomes ../a.png and is refused.
    const fs::path full = (base / rel).lexically_normal();
    const fs::path inside = full.lexically_relative(root.lexically_normal());
    if (inside.empty() || *inside.begin() == "..") {
        fault = "\"" + std::string(relative) + "\" leads out of the assets folder";
        return {};
    }
    return full;
}

std::string CheckPngBytes(std::string_view b, int& width, int& height) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (b.empty()) return "is empty";
    if (b.substr(0, 8) != kSignature) return "is not a PNG picture";
    size_t at = 8;
    bool header = false, data = false;
    while (true) {
        // A chunk has 12 bytes besides its body: length, type and checksum. The length test below
        // keeps at from passing the end, so this subtraction cannot wrap. A 13-byte header chunk
        // at 8 moves at to 33.
        if (b.size() - at < 12) return "is cut short (it ends before its IEND chunk)";
        const uint32_t length = Be32(b, at);
        const std::string type = Tag(b, at + 4);
        if (length > 0x7fffffffu || b.size() - at - 12 < length) return "is cut short (inside its " + type + " chunk)";
        const std::string_view body = b.substr(at + 8, length);
        // The checksum covers the type and the body but not the length.
        if (Crc32(b.substr(at + 4, 4 + length)) != Be32(b, at + 8 + length))
            return "is damaged (its " + type + " chunk fails its checksum)";
        if (!header) {
            if (type != "IHDR" || length != 13) return "is damaged (it does not begin with its header)";
            header = true;
            const uint32_t w = Be32(body, 0), h = Be32(body, 4);
            const int depth = static_cast<unsigned char>(body[8]), colour = static_cast<unsigned char>(body[9]);
            if (w == 0 || h == 0) return "is damaged (a picture of no pixels)";
            if (w > static_cast<uint32_t>(kMaxPictureSide) || h > static_cast<uint32_t>(kMaxPictureSide))
                return "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                       std::to_string(kMaxPictureSide) + " on a side";
            const bool known = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                               (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                               ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
            if (!known || body[10] != 0 || body[11] != 0 || static_cast<unsigned char>(body[12]) > 1)
                return "is damaged (its header names no kind of PNG)";
            // Set as soon as the header passes, so a fault in a later chunk leaves them filled.
            // They count only when the returned text is empty.
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        } else if (type == "IDAT") {
            data = true;
        } else if (type == "IEND") {
            if (!data) return "is damaged (it holds no image data)";
            return {};
        }
        at += 12 + length;
    }
}

std::string CheckPngFile(const fs::path& file, int& width, int& height) {
    std::string bytes;
    if (std::string fault = ReadWhole(file, kMaxPictureBytes, bytes); !fault.empty()) return fault;
    return CheckPngBytes(bytes, width, height);
}

std::string CheckFontBytes(std::string_view b) {
    if (b.empty()) return "is empty";
    if (b.size() < 12) return "is not a font";
    const uint32_t version = Be32(b, 0);
    if (version != 0x00010000u && version != 0x4f54544fu /* OTTO */ && version != 0x74727565u /* true */)
        return "is not an OpenType or TrueType font";
    const uint16_t tables = Be16(b, 4);
    if (tables == 0) return "is damaged (it lists no tables)";
    if (b.size() < 12 + 16u * tables) return "is cut short (inside its table directory)";
    bool cmap = false, hhea = false, hmtx = false, maxp = false, outlines = false;
    size_t headAt = 0, headLength = 0;
    for (uint16_t i = 0; i < tables; ++i) {
        const size_t rec = 12 + 16u * i;
        const std::string tag = Tag(b, rec);
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the
        // test.
        const uint64_t offset = Be32(b, rec + 8), length = Be32(b, rec + 12);
        if (offset + length > b.size()) return "is cut short (inside its " + tag + " table)";
        if (tag == "cmap") cmap = true;
        if (tag == "hhea") hhea = true;
        if (tag == "hmtx") hmtx = true;
        if (tag == "maxp") maxp = true;
        if (tag == "glyf" || tag == "CFF " || tag == "CFF2") outlines = true;
        if (tag == "head") {
            headAt = static_cast<size_t>(offset);
            headLength = static_cast<size_t>(length);
        }
    }
    // Also catches a font with no head table, whose length stays 0. With 54 bytes known to lie in
    // the file, the reads at 12 and 18 below stay in bounds.
    if (headLength < 54) return "is damaged (it has no font header)";
    if (!cmap || !hhea || !hmtx || !maxp || !outlines)
        return "is damaged (it lacks a table a font needs: cmap, hhea, hmtx, maxp and its outlines)";
    if (Be32(b, headAt + 12) != 0x5f0f3cf5u) return "is damaged (its font header has the wrong magic number)";
    const uint16_t unitsPerEm = Be16(b, headAt + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "is damaged (its font header's units per em are out of range)";
    return {};
}

std::string CheckFontFile(const fs::path& file) {
    std::string bytes;
    if (std::string fault = ReadWhole(file, kMaxFontBytes, bytes); !fault.empty()) return fault;
    return CheckFontBytes(bytes);
}

}  // namespace platform
