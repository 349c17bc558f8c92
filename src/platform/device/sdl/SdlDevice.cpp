/*
 * Passes pages to the desktop opener, logging why one could not start, and the clipboard to SDL.
 */
#include "platform/device/sdl/SdlDevice.h"

#include <SDL.h>

#include "platform/device/DeviceLog.h"

namespace platform {

bool SdlDevice::OpenURL(const std::string& url) {
    std::string error;
    if (opener_.Open(url, error)) return true;
    DeviceLog::Write(error);
    return false;
}

void SdlDevice::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlDevice::GetClipboardText() {
    char* text = SDL_GetClipboardText();
    // SDL owns the text until SDL_free, so it is copied first.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace platform
