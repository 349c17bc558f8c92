// A template file, with the shipped meshes and materials to name.
#include <cstddef>
#include <cstdint>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/render/RenderAssets.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inline meshes are cached by their text; let the cache go now and then.
    static unsigned runs = 0;
    if (++runs % 256 == 0) RenderAssets::Clear();
    try {
        Content::LoadTemplatesFromTexts({{"templates/fuzz.json", fuzzkit::Text(data, size)}});
    } catch (const ContentError&) {}
    Content::Unload();
    return 0;
}
