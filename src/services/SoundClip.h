#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/content/ReflectFwd.h"

namespace Tolvane {

// One clip of the sound table, written in content as {"audioClip": "sounds/tick.ogg"}.
// An unset clip plays nothing.
struct SoundClip {
    platform::AudioClipPtr audioClip;

    const platform::AudioClipPtr& AudioClip() const { return audioClip; }

    static void Reflect(platform::TypeBuilder<SoundClip>& t);
};

}  // namespace Tolvane
