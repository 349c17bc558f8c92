#pragma once
#include <functional>
#include <string>

namespace platform {

// Writes a whole new file at `path` or leaves the old one: `write` fills a temporary file
// beside it, which is synced and renamed over `path` only when `write` succeeded. Readers never
// see half a file, and a failed write keeps the earlier one.
using FileWriter = std::function<bool(const std::string& tempPath, std::string& error)>;
bool ReplaceFile(const std::string& path, const FileWriter& write, std::string& error);

}  // namespace platform
