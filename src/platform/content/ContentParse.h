#pragma once
// Reading one content file, and the bounds its parse keeps (ContentDocument parses). Every fault
// throws ContentError naming the file; nothing else escapes.
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// Deeper JSON nesting is refused while parsing: far beyond what content needs, and shallow
// enough that code walking a value recursively (copy, dump, compare) keeps its stack.
inline constexpr int kMaxJsonDepth = 192;
// Deepest chain of objects (children, template instances included) a file may build.
inline constexpr int kMaxObjectDepth = 64;
// Larger files are refused before they are read.
inline constexpr std::uintmax_t kMaxContentFileBytes = 32u << 20;

// Reads a whole content file (a regular file of at most kMaxContentFileBytes).
std::string ReadContentFile(const std::filesystem::path& path, const std::string& label);

}  // namespace platform
