/*
 * Writes RGB pictures as PNG and reads PNG files back as RGB or RGBA through stb, whose code is
 * compiled in here with static linkage. ReadRgba can collect work begun early: ReadAhead starts a
 * decode on another thread and lists its future, and ReadRgba takes that result if the file's
 * stamp still matches, or else decodes on the spot. The list is one static object shared by all
 * callers, so both touch it only under its lock.
 */
#include "platform/device/PngFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <system_error>

#include "platform/base/FileStamp.h"
#include "platform/device/FileWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace platform {

namespace {

struct Pixels {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
};

// May run on a ReadAhead thread, so a failure travels inside the result, not through an out
// parameter.
Pixels DecodeRgba(const std::string& path) {
    Pixels out;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
    if (!data) {
        out.error = "cannot read " + path + ": " + stbi_failure_reason();
        return out;
    }
    // Four channels were asked for, so a pixel takes 4 bytes whatever the file holds: 2 x 3 pixels
    // give 24.
    out.rgba.assign(data, data + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    stbi_image_free(data);
    out.ok = true;
    return out;
}

// One file, however its path is spelt.
std::string SameFile(const std::string& path) {
    std::error_code ec;
    // Resolves links and dots, so "a/../b.png" and "b.png" can match. This form reports failure
    // through ec, and the path is then used as given.
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

struct ReadingAhead {
    std::string file;
    FileStamp stamp;  // taken before it was read
    std::future<Pixels> pixels;
};
struct ReadsAhead {
    std::mutex lock;
    std::vector<ReadingAhead> list;
};
ReadsAhead& Ahead() {
    static ReadsAhead ahead;
    return ahead;
}

}  // namespace

bool PngFile::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string& error) {
    // A 2 x 2 picture needs 12 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "empty image";
        return false;
    }
    // stb's own file writer reports only whether the file opened: a full disk would leave a
    // cut-off picture and call it written. Ours checks every byte and the close.
    FileWriter file;
    if (!file.Open(path, error)) return false;
    auto put = [](void* context, void* data, int size) {
        static_cast<FileWriter*>(context)->Write(data, static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(put, &file, width, height, 3, rgb.data(), width * 3)) {
        error = "cannot encode " + path;
        return false;
    }
    return file.Commit(error);
}

bool PngFile::Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, std::string& error) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) {
        error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    rgb.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    stbi_image_free(data);
    return true;
}

bool PngFile::ReadRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string& error) {
    std::future<Pixels> taken;
    {
        ReadsAhead& ahead = Ahead();
        std::lock_guard<std::mutex> hold(ahead.lock);
        if (!ahead.list.empty()) {
            const std::string file = SameFile(path);
            auto it = std::find_if(ahead.list.begin(), ahead.list.end(),
                                   [&file](const ReadingAhead& r) { return r.file == file; });
            if (it != ahead.list.end()) {
                // A different stamp means the file changed since ReadAhead, so those pixels are
                // left unused. The entry goes either way: one read ahead serves one read.
                if (it->stamp == FileStamp::Of(path)) taken = std::move(it->pixels);
                ahead.list.erase(it);
            }
        }
    }
    // The decode is awaited after the lock is let go. An invalid future means nothing usable was
    // listed.
    Pixels px = taken.valid() ? taken.get() : DecodeRgba(path);
    if (!px.ok) {
        error = std::move(px.error);
        return false;
    }
    width = px.width;
    height = px.height;
    rgba = std::move(px.rgba);
    return true;
}

void PngFile::ReadAhead(const std::string& path) {
#if !TOLVANE_WEB
    try {
        // Stamped before the decode starts, so a change during the read shows up as a mismatch in
        // ReadRgba.
        const FileStamp stamp = FileStamp::Of(path);
        // The async policy forces a thread; the default one may put the work off until get().
        std::future<Pixels> pixels = std::async(std::launch::async, DecodeRgba, path);
        ReadsAhead& ahead = Ahead();
        std::lock_guard<std::mutex> hold(ahead.lock);
        ahead.list.push_back({SameFile(path), stamp, std::move(pixels)});
    } catch (const std::system_error&) {
        // No thread to spare: read when asked for.
    }
#else
    (void)path;
#endif
}

}  // namespace platform
