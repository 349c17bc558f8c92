#pragma once
#include "platform/device/DeviceBackend.h"
#include "platform/device/posix/DesktopOpener.h"

namespace platform {

// Pages open in the desktop's browser through its opener program (started directly, never
// through a shell); the clipboard is the system's. Needs SDL's video subsystem (the window)
// for the clipboard.
class SdlDevice : public DeviceBackend {
public:
    bool OpenURL(const std::string& url) override;
    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;

private:
    DesktopOpener opener_;
};

}  // namespace platform
