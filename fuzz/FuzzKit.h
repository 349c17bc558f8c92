#pragma once
// Shared by the fuzz targets: a scratch assets folder beside the shipped one, and input
// helpers. Every target is one file defining LLVMFuzzerTestOneInput.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzkit {

// A fresh folder (in /dev/shm, else /tmp) that lives as long as the process. `linked` names shipped assets
// folders (e.g. "meshes") that appear in it as links, so a target replaces only what it fuzzes.
class ScratchAssets {
public:
    explicit ScratchAssets(const std::vector<std::string>& linked);
    ~ScratchAssets();
    const std::string& root() const { return root_; }
    // Writes `text` to root/relative, creating its folder; aborts when it cannot (a broken
    // harness must not pass for a robust loader).
    void Write(const std::string& relative, const uint8_t* data, size_t size) const;

private:
    std::string root_;
};

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input split at newlines: one command-line argument a line.
std::vector<std::string> Lines(const uint8_t* data, size_t size);

}  // namespace fuzzkit
