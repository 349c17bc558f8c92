// A UI template file, checked against the shipped atlas and fonts: every sprite, font, handler
// and reference it names is looked up as the game's canvas template has it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzKit.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Engine.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The atlas index and the fonts are read once per engine; a fresh engine now and then
    // reads them again and lets go of what the inputs cached.
    static std::unique_ptr<Engine> engine;
    static unsigned runs = 0;
    if (runs++ % 1024 == 0) {
        engine.reset();
        engine = std::make_unique<Engine>();
    }
    try {
        Content::LoadTemplatesFromTexts({{"templates/ui.json", fuzzkit::Text(data, size)}});
    } catch (const ContentError&) {}
    return 0;
}
