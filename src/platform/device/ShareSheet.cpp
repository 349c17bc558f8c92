/*
 * Shares through the backend's sheet first and falls back to the clipboard and toast when
 * ShareText returns false. Both routes get the same combined text: "Hi" with /tmp/a.png becomes
 * two lines.
 */
#include "platform/device/ShareSheet.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Trace.h"
#include "platform/device/Device.h"

namespace platform {

void ShareSheet::SetToastHook(ToastHook hook) { Device::current().toastHook = std::move(hook); }

void ShareSheet::Share(const ShareRequest& request) {
    std::string file = request.filePath;
    std::error_code ec;
    // The error_code overload reports a failed lookup as no regular file instead of throwing.
    if (!file.empty() && !std::filesystem::is_regular_file(file, ec)) {
        DeviceLog::Write("share: no file at " + DeviceLog::Escaped(file) + ", shared without it");
        file.clear();
    }
    Trace::Event("share").Str("subject", request.subject).Str("text", request.text).Str("file", file);
    std::string clip = request.text;
    if (!file.empty()) clip += "\n" + file;
    if (DeviceBackend::Current().ShareText(request.subject, clip)) return;
    DeviceBackend::Current().SetClipboardText(clip);
    if (const ToastHook& toast = Device::current().toastHook) toast(kCopiedToast);
}

}  // namespace platform
