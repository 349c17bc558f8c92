/*
 * Stores packed 8-bit RGB pixels as PNG and loads PNG files back as RGB or RGBA, with stb doing
 * the coding. Writing streams the encoder's output through a FileWriter and counts as done only
 * once Commit succeeds. The two readers copy stb's decoded buffer into the caller's vector and
 * then free it. On failure all three return false with a message in error.
 */
#include "platform/device/PngFile.h"

#include <cstdlib>

#include "platform/device/FileWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace platform {

bool PngFile::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                    std::string& error) {
    // Widening before multiplying keeps a large picture's byte count from overflowing int. A 2 by
    // 2 image needs 12 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "empty image";
        return false;
    }
    // stb's own file writer reports only whether the file opened: a full disk would leave a
    // cut-off picture and call it written. Ours checks every byte and the close.
    FileWriter file;
    if (!file.Open(path, error)) return false;
    // Captures nothing, so it converts to the plain function pointer stb takes; the writer travels
    // as context.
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
    // The final 3 makes stb convert to RGB whatever the file holds; channels only receives the
    // file's own count.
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
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace platform
