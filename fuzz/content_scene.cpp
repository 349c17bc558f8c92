// A scene file built against the shipped templates, meshes and materials.
#include <cstddef>
#include <cstdint>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderAssets.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Content::LoadTemplates();
        return true;
    }();
    (void)ready;
    // Inline meshes are cached by their text; let the cache go now and then.
    static unsigned runs = 0;
    if (++runs % 256 == 0) RenderAssets::Clear();
    try {
        Scene scratch("Fuzz", false);
        Content::BuildFromText("scenes/Fuzz.json", fuzzkit::Text(data, size), scratch);
    } catch (const ContentError&) {}
    return 0;
}
