#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Current.h"
#include "platform/device/DeviceBackend.h"
#include "platform/device/ScreenCapture.h"

namespace platform {

// Headless stand-in: opens nothing, keeps the clipboard in memory and remembers the pages it
// was asked to open so tests can see them.
class NullDevice : public DeviceBackend {
public:
    bool OpenURL(const std::string& url) override;
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string GetClipboardText() override { return clipboard_; }

    // The running engine's one.
    static NullDevice& Instance();
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    std::vector<std::string> opened_;
    std::string clipboard_;
};

// The engine's device: the backend in use (the window's, when there is one) with the null one
// standing in, and where screen pictures come from.
class Device : public Current<Device> {
private:
    friend class Engine;
    friend class DeviceBackend;
    friend class NullDevice;
    friend class ScreenCapture;
    Device(DeviceBackend* backend, ScreenCapture::Source capture) : backend_(backend), capture_(std::move(capture)) {}

    NullDevice null_;
    DeviceBackend* backend_;
    ScreenCapture::Source capture_;
};

}  // namespace platform
