// A template file, with the shipped meshes and materials beside it.
#include <cstddef>
#include <cstdint>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/render/RenderAssets.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzkit::ScratchAssets assets({"meshes", "materials"});
    Content::SetRoot(assets.root());
    assets.Write("templates/fuzz.json", data, size);
    // Inline meshes are cached by their text; let the cache go now and then.
    static unsigned runs = 0;
    if (++runs % 256 == 0) RenderAssets::Clear();
    try {
        Content::LoadTemplates();
    } catch (const ContentError&) {}
    Content::Unload();
    return 0;
}
