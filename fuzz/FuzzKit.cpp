#include "FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzzkit {

ScratchAssets::ScratchAssets(const std::vector<std::string>& linked) {
    // Memory-backed when there is one: rewriting a file on a disk file system waits for the
    // disk, and that would be most of the time of a run.
    std::string pattern = fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/tolvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    root_ = pattern;
    for (const std::string& dir : linked)
        fs::create_directory_symlink(fs::path(TOLVANE_ASSETS_DIR) / dir, fs::path(root_) / dir);
}

ScratchAssets::~ScratchAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void ScratchAssets::Write(const std::string& relative, const uint8_t* data, size_t size) const {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

}  // namespace fuzzkit
