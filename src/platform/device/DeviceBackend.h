#pragma once
#include <string>

namespace platform {

// What the game asks of the phone besides drawing and sound: opening a page (the store,
// a privacy policy) and the clipboard. The null backend stands in when headless.
class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    // False when nothing could open it.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    // The system's share sheet with a subject and a text; false where there is none (the
    // desktop), and the text goes to the clipboard instead.
    virtual bool ShareText(const std::string& subject, const std::string& text) {
        (void)subject;
        (void)text;
        return false;
    }

    // The running engine's backend.
    static DeviceBackend& Current();
    static void Set(DeviceBackend* backend);  // null: back to the recording backend
};

}  // namespace platform
