/*
 * Passes links, copied text and shares to the page's JavaScript as C strings, and keeps the last
 * copied text so that it can be read back.
 */
#include "platform/device/web/WebDevice.h"

// device.js
extern "C" {
int tolvane_open_url(const char* url);
void tolvane_copy_text(const char* text);
int tolvane_share_text(const char* subject, const char* text);
}

namespace platform {

// Nonzero from the page counts as success.
bool WebDevice::OpenURL(const std::string& url) { return tolvane_open_url(url.c_str()) != 0; }

void WebDevice::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    tolvane_copy_text(text.c_str());
}

bool WebDevice::ShareText(const std::string& subject, const std::string& text) {
    return tolvane_share_text(subject.c_str(), text.c_str()) != 0;
}

}  // namespace platform
