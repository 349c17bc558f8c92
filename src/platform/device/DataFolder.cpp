/*
 * Reads and replaces the running engine's data folder and builds file paths in it, adding a slash
 * only when the folder lacks one.
 */
#include "platform/device/DataFolder.h"

#include <utility>

#include "platform/device/Device.h"

namespace platform {

const std::string& DataFolder::Path() { return Device::current().dataFolder; }
void DataFolder::Set(std::string path) { Device::current().dataFolder = std::move(path); }

std::string DataFolder::File(const std::string& name) {
    const std::string& dir = Path();
    if (dir.empty()) return "";
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace platform
