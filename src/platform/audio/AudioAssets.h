#pragma once
// A clip field names a file under assets/ ("sounds/collectCoin.ogg"); "" or null is no clip.
#include "platform/audio/AudioClip.h"
#include "platform/content/Reflect.h"

namespace platform {

class AudioAssets {
public:
    static AudioClipPtr Load(const std::string& relativePath, LoadContext& ctx);
};

template <>
struct FieldCodec<AudioClipPtr> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, AudioClipPtr& v, LoadContext& ctx) {
        if (j.IsNull() || (j.IsString() && j.String().empty())) {
            v = nullptr;
            return;
        }
        if (!j.IsString()) ctx.Fail("expected a sound file path");
        v = AudioAssets::Load(j.String(), ctx);
    }
};

}  // namespace platform
