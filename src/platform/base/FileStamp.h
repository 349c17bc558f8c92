#pragma once
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace platform {

// A file's size and the time of its last change: enough to tell that a file read a moment ago
// (ahead of its use, on another thread) was written since. A file that is not there has none.
struct FileStamp {
    uintmax_t size = 0;
    std::filesystem::file_time_type time;

    static FileStamp Of(const std::filesystem::path& path) {
        std::error_code ec;
        FileStamp stamp;
        stamp.size = std::filesystem::file_size(path, ec);
        stamp.time = std::filesystem::last_write_time(path, ec);
        return stamp;
    }
    bool operator==(const FileStamp& o) const { return size == o.size && time == o.time; }
};

}  // namespace platform
