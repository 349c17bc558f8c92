// A font file as the content check reads it before any text is laid out with it.
#include <cstddef>
#include <cstdint>

#include "FuzzKit.h"
#include "platform/content/AssetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)platform::CheckFontBytes(fuzzkit::Text(data, size));
    return 0;
}
