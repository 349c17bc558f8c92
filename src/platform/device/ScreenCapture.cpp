#include "platform/device/ScreenCapture.h"

#include <utility>

#include "platform/device/stb/PngFile.h"

namespace platform {

namespace {
ScreenCapture::Source& Current() {
    static ScreenCapture::Source source;
    return source;
}
}  // namespace

void ScreenCapture::SetSource(Source source) { Current() = std::move(source); }
bool ScreenCapture::Available() { return static_cast<bool>(Current()); }

bool ScreenCapture::Capture(Image& out, std::string& error) {
    if (!Current()) {
        error = "nothing is drawn (no renderer)";
        return false;
    }
    return Current()(out, error);
}

bool ScreenCapture::WritePng(const std::string& path, std::string& error) {
    Image image;
    if (!Capture(image, error)) return false;
    return PngFile::Write(path, image.width, image.height, image.rgb, error);
}

bool ScreenCapture::WritePng(const std::string& path) {
    std::string ignored;
    return WritePng(path, ignored);
}

}  // namespace platform
