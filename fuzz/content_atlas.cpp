// An atlas: its index (JSON) and its picture, as the sprite library reads them from the assets
// folder. The input is the index, a NUL byte, then the picture's bytes (none: no picture file).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "FuzzKit.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Folder {
    // In memory where there is a memory file system: two files are written for every input.
    fs::path root = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                    ("tolvane-fuzz-atlas-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(root / "ui"); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    static std::unique_ptr<Engine> engine;
    if (!engine) {
        Engine::Settings settings;
        settings.assets = folder.root.string();
        engine = std::make_unique<Engine>(settings);
    }
    const std::string input = fuzzkit::Text(data, size);
    const size_t cut = input.find('\0');
    std::ofstream(folder.root / "ui" / "atlas.json", std::ios::binary) << input.substr(0, cut);
    if (cut == std::string::npos) {
        std::error_code ec;
        fs::remove(folder.root / "ui" / "atlas.png", ec);
    } else {
        std::ofstream(folder.root / "ui" / "atlas.png", std::ios::binary) << input.substr(cut + 1);
    }
    SpriteLibrary::Unload();
    try {
        (void)SpriteLibrary::Find("button");
    } catch (const ContentError&) {}
    return 0;
}
