// A mesh library file, read as the library reads it (one content parse, then every named mesh
// generated). The generation is called directly: the library itself is read once per engine,
// and an engine per input would be too slow to fuzz.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzKit.h"
#include "platform/content/ContentDocument.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderAssets.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    const std::string label = "meshes/fuzz.json";
    try {
        const ContentDocument doc = ContentDocument::Parse(label, fuzzkit::Text(data, size));
        const ContentValue meshes = doc.root()["meshes"];
        if (!meshes.IsObject()) return 0;
        for (auto it = meshes.begin(); it != meshes.end(); ++it) {
            LoadContext ctx;
            ctx.file = label;
            ctx.object = it.key();
            try {
                RenderAssets::BuildMesh(it.value(), ctx);
            } catch (const ContentError&) {}
        }
    } catch (const ContentError&) {}
    return 0;
}
