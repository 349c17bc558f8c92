#pragma once
// Reading and parsing one content file. Every fault throws ContentError naming the file (and the
// line, object and field where they are known); nothing else escapes.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

// Deeper JSON nesting is refused while parsing: far beyond what content needs, and shallow
// enough that code walking a value recursively (copy, dump, compare) keeps its stack.
inline constexpr int kMaxJsonDepth = 192;
// Deepest chain of objects (children, template instances included) a file may build.
inline constexpr int kMaxObjectDepth = 64;
// Larger files are refused before they are read.
inline constexpr std::uintmax_t kMaxContentFileBytes = 32u << 20;

// Parses `text`; `label` names the file in messages. Refuses syntax faults, numbers beyond a
// double and nesting deeper than kMaxJsonDepth.
Json ParseContent(const std::string& label, std::string_view text);

// Reads a whole content file (a regular file of at most kMaxContentFileBytes).
std::string ReadContentFile(const std::filesystem::path& path, const std::string& label);

}  // namespace platform
