#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Writes a whole file or nothing: the bytes go to a temporary file beside the target, every
// write and the close are checked, and only a complete file is renamed into place. A target
// that exists and is not a regular file (a device, a pipe) is written in place, still checked.
//   FileWriter w;
//   if (!w.Open(path, error)) ...;
//   w.Write(data, size); ...
//   if (!w.Commit(error)) ...;   // the old file, if any, is left as it was
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();  // an uncommitted file is thrown away

    bool Open(const std::string& path, std::string& error);
    // Errors are remembered and reported by Commit; writes after one do nothing.
    void Write(const void* data, size_t size);
    bool Commit(std::string& error);

private:
    void Abandon();
    std::string path_, temp_;  // temp_ empty: writing in place
    int fd_ = -1;
    int errno_ = 0;
};

}  // namespace platform
