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
    static void Read(const Json& j, AudioClipPtr& v, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a sound file path");
        v = AudioAssets::Load(j.get<std::string>(), ctx);
    }
};

}  // namespace platform
