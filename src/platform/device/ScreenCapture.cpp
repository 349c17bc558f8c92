/*
 * Forwards captures to the source function held by the running Device and hands the resulting
 * image to PngFile. When there is no source or it fails, WritePng returns before touching the
 * path.
 */
#include "platform/device/ScreenCapture.h"

#include <utility>

#include "platform/device/Device.h"
#include "platform/device/PngFile.h"

namespace platform {

void ScreenCapture::SetSource(Source source) { Device::current().capture = std::move(source); }
bool ScreenCapture::Available() { return static_cast<bool>(Device::current().capture); }

bool ScreenCapture::Capture(Image& out, std::string& error) {
    const Source& source = Device::current().capture;
    if (!source) {
        error = "nothing is drawn (no renderer)";
        return false;
    }
    return source(out, error);
}

bool ScreenCapture::WritePng(const std::string& path, std::string& error) {
    Image image;
    if (!Capture(image, error)) return false;
    return PngFile::Write(path, image.width, image.height, image.rgb, error);
}

// For callers that need only success or failure; the reason is dropped.
bool ScreenCapture::WritePng(const std::string& path) {
    std::string ignored;
    return WritePng(path, ignored);
}

}  // namespace platform
