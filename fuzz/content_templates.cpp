// A template file, with the shipped meshes and materials to name.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Engine.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each load replaces the templates before it. An engine is slow to make, so one serves many
    // inputs; a fresh one now and then lets go of the meshes cached by their inline text.
    static std::unique_ptr<Engine> engine;
    static unsigned runs = 0;
    if (runs++ % 256 == 0) {
        engine.reset();
        engine = std::make_unique<Engine>();
    }
    try {
        Content::LoadTemplatesFromTexts({{"templates/fuzz.json", fuzzkit::Text(data, size)}});
    } catch (const ContentError&) {}
    return 0;
}
