// A mesh library file, read as the library reads it (one content parse, then every named mesh
// generated). The generation is called directly: the library itself is read once per engine,
// and an engine per input would be too slow to fuzz.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzKit.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentParse.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderAssets.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    const std::string label = "meshes/fuzz.json";
    try {
        const Json doc = ParseContent(label, fuzzkit::Text(data, size));
        if (!doc.is_object() || !doc.contains("meshes") || !doc["meshes"].is_object()) return 0;
        for (auto it = doc["meshes"].begin(); it != doc["meshes"].end(); ++it) {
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
