#pragma once
// Shared by the fuzz targets. Every target is one file defining LLVMFuzzerTestOneInput.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzkit {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input split at newlines: one command-line argument a line.
std::vector<std::string> Lines(const uint8_t* data, size_t size);

}  // namespace fuzzkit
