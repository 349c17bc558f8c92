#pragma once
#include <functional>
#include <string>

namespace platform {

// One share: a file with its MIME type, a subject and a text.
struct ShareRequest {
    std::string filePath;  // empty: no file
    std::string mimeType;
    std::string subject;
    std::string text;
};

// The system's share sheet where the device has one (a browser's). The desktop has none: the
// text (and the file's path) go to the clipboard and the toast hook tells the player so. Traced as
// {"event":"share",...}.
class ShareSheet {
public:
    static constexpr const char* kCopiedToast = "Copied to clipboard";
    // The screens show the toast's text for a moment.
    using ToastHook = std::function<void(const char* toast)>;
    static void SetToastHook(ToastHook hook);

    // A file that is named but missing is left out of the share, with a logged line.
    static void Share(const ShareRequest& request);
};

}  // namespace platform
