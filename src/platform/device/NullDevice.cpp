#include "platform/device/NullDevice.h"

namespace platform {

DeviceBackend& DeviceBackend::Current() {
    Device& d = Device::current();
    return d.backend_ ? *d.backend_ : d.null_;
}
void DeviceBackend::Set(DeviceBackend* backend) { Device::current().backend_ = backend; }

NullDevice& NullDevice::Instance() { return Device::current().null_; }

bool NullDevice::OpenURL(const std::string& url) {
    opened_.push_back(url);
    return true;
}

}  // namespace platform
