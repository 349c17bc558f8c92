/*
 * Binds the content key audioClip to the clip a sound entry holds.
 */
#include "services/SoundClip.h"

#include "platform/audio/AudioAssets.h"
#include "platform/content/Reflect.h"

namespace Tolvane {

void SoundClip::Reflect(platform::TypeBuilder<SoundClip>& t) { t.Field("audioClip", &SoundClip::audioClip); }

}  // namespace Tolvane
