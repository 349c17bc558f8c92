/*
 * Writes through a POSIX descriptor and keeps the first error until Commit reports it. Open
 * chooses between a temporary sibling and in-place writing, Write loops until the bytes are taken,
 * and Commit closes, then renames. Calls go Open, Writes, Commit; Abandon drops whatever is still
 * pending, also when Open is called again.
 */
#include "platform/device/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {
std::string Why(int error) { return std::strerror(error); }
}  // namespace

FileWriter::~FileWriter() { Abandon(); }

void FileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool FileWriter::Open(const std::string& path, std::string& error) {
    Abandon();
    path_ = path;
    errno_ = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write " + path + ": " + Why(EISDIR);
            return false;
        }
        // No O_CREAT or O_TRUNC, since the target exists and is not a regular file. temp_ stays
        // empty, so Commit skips fsync and rename, and Abandon unlinks nothing.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error = "cannot write " + path + ": " + Why(errno);
            return false;
        }
        return true;
    }
    // A fresh name beside the target; created with 0666 so the umask decides, as for any file.
    static std::atomic<unsigned> counter{0};
    // O_EXCL makes a taken name fail with EEXIST, and the next counter value is tried. Any other
    // error ends the loop.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error = "cannot write " + path + ": " + Why(errno);
        temp_.clear();
        return false;
    }
    return true;
}

void FileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0 || errno_) return;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            errno_ = errno;
            return;
        }
        if (n == 0) {
            errno_ = ENOSPC;
            return;
        }
        // write may take fewer bytes than asked: if 4 of 10 go out, the next round offers the
        // other 6.
        p += n;
        size -= static_cast<size_t>(n);
    }
}

bool FileWriter::Commit(std::string& error) {
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": not open";
        return false;
    }
    // The data must be on disk before the name points at it.
    if (!errno_ && !temp_.empty() && ::fsync(fd_) != 0) errno_ = errno;
    // Closed even after an earlier error; clearing fd_ keeps Abandon from closing the same number
    // twice.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!errno_ && closed != 0) errno_ = errno;
    if (!errno_ && !temp_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0) errno_ = errno;
    if (errno_) {
        error = "cannot write " + path_ + ": " + Why(errno_);
        Abandon();
        return false;
    }
    temp_.clear();
    return true;
}

}  // namespace platform
