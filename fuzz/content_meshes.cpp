// A mesh library file: every mesh it names is built, as a renderer naming it would.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/render/RenderAssets.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzkit::ScratchAssets assets({"materials"});
    Content::SetRoot(assets.root());
    assets.Write("meshes/fuzz.json", data, size);
    RenderAssets::Clear();
    // The names come from our own reading of the text; the loader reads it again itself.
    std::vector<std::string> names{"Missing"};
    try {
        const nlohmann::json doc = nlohmann::json::parse(fuzzkit::Text(data, size), nullptr, false);
        if (doc.is_object() && doc.contains("meshes") && doc["meshes"].is_object())
            for (auto it = doc["meshes"].begin(); it != doc["meshes"].end(); ++it) names.push_back(it.key());
    } catch (const std::exception&) {}
    for (const std::string& name : names) {
        try {
            LoadContext ctx;
            ctx.file = "scenes/Fuzz.json";
            ctx.object = "Fuzz";
            RenderAssets::LoadMesh(nlohmann::json(name), ctx);
        } catch (const ContentError&) {}
    }
    return 0;
}
