#pragma once
#include <memory>
#include <string>

namespace platform {

// A sound file under assets/; the backend decodes it on first play.
struct AudioClip {
    std::string name;  // file name without folder and extension
    std::string path;  // full path
    mutable void* backendData = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace platform
