#include "platform/device/DataFolder.h"

#include <utility>

namespace platform {

namespace {
std::string& Current() {
    static std::string path;
    return path;
}
}  // namespace

const std::string& DataFolder::Path() { return Current(); }
void DataFolder::Set(std::string path) { Current() = std::move(path); }

std::string DataFolder::File(const std::string& name) {
    const std::string& dir = Current();
    if (dir.empty()) return "";
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace platform
