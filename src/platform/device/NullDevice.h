#pragma once
#include <string>
#include <vector>

#include "platform/device/DeviceBackend.h"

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

}  // namespace platform
