/*
 * Chooses the backend of the running Device: the one passed to Set, or the Device's own null
 * backend while that pointer is null.
 */
#include "platform/device/NullDevice.h"

#include "platform/device/Device.h"

namespace platform {

DeviceBackend& DeviceBackend::Current() {
    Device& d = Device::current();
    return d.backend ? *d.backend : d.null;
}
void DeviceBackend::Set(DeviceBackend* backend) { Device::current().backend = backend; }

NullDevice& NullDevice::Instance() { return Device::current().null; }

bool NullDevice::OpenURL(const std::string& url) {
    opened_.push_back(url);
    return true;
}

}  // namespace platform
