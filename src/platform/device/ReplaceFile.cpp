#include "platform/device/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool ReplaceFile(const std::string& path, const FileWriter& write, std::string& error) {
    // Same folder, so the rename stays on one file system and is atomic.
    const std::string temp = path + ".part" + std::to_string(static_cast<long>(getpid()));
    std::string why;
    if (!write(temp, why)) {
        std::remove(temp.c_str());
        error = why.empty() ? "cannot write " + temp : why;
        return false;
    }
    // The data must be on disk before the name points at it.
    const int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        error = "cannot sync " + temp + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        std::remove(temp.c_str());
        return false;
    }
    close(fd);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + temp + " to " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
