#pragma once
#include "platform/device/DeviceBackend.h"

namespace platform {

// Pages open in the system's browser or store app; the clipboard is the system's.
// Needs SDL's video subsystem (the window) for the clipboard.
class SdlDevice : public DeviceBackend {
public:
    bool OpenURL(const std::string& url) override;
    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
};

}  // namespace platform
