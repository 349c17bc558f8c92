// A scene file built against the shipped templates, meshes and materials.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One engine with the templates loaded serves many inputs; a fresh one now and then lets
    // go of the meshes cached by their inline text.
    static std::unique_ptr<Engine> engine;
    static unsigned runs = 0;
    if (runs++ % 256 == 0) {
        engine.reset();
        engine = std::make_unique<Engine>();
        Content::LoadTemplates();
    }
    try {
        Scene scratch("Fuzz", false);
        Content::BuildFromText("scenes/Fuzz.json", fuzzkit::Text(data, size), scratch);
    } catch (const ContentError&) {}
    return 0;
}
