#pragma once
#include <string>

namespace platform {

// The application's persistent data folder (settings.db and screenshot.png live there): the
// running engine's, given in its settings; empty while there is none (tests, an in-memory store).
class DataFolder {
public:
    static const std::string& Path();
    static void Set(std::string path);
    // `name` inside the folder, or "" while there is no folder.
    static std::string File(const std::string& name);
};

}  // namespace platform
