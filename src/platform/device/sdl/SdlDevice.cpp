#include "platform/device/sdl/SdlDevice.h"

#include <SDL.h>

namespace platform {

bool SdlDevice::OpenURL(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void SdlDevice::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlDevice::GetClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace platform
