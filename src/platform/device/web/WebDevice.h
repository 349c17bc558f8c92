#pragma once
#include <string>

#include "platform/device/DeviceBackend.h"

namespace platform {

// The browser as the device: pages open in a new tab, shares go to the browser's share sheet
// where it has one, the clipboard is the browser's (written only: reading it needs the
// player's permission, so what the game copied last is what it reads back).
class WebDevice : public DeviceBackend {
public:
    bool OpenURL(const std::string& url) override;
    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override { return clipboard_; }
    bool ShareText(const std::string& subject, const std::string& text) override;

private:
    std::string clipboard_;
};

}  // namespace platform
