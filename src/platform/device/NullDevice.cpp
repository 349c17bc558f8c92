#include "platform/device/NullDevice.h"

namespace platform {

namespace {
DeviceBackend* gBackend = nullptr;
}  // namespace

DeviceBackend& DeviceBackend::Current() { return gBackend ? *gBackend : NullDevice::Instance(); }
void DeviceBackend::Set(DeviceBackend* backend) { gBackend = backend; }

NullDevice& NullDevice::Instance() {
    static NullDevice n;
    return n;
}

bool NullDevice::OpenURL(const std::string& url) {
    opened_.push_back(url);
    return true;
}

void NullDevice::Reset() {
    opened_.clear();
    clipboard_.clear();
}

}  // namespace platform
