#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/SoundClip.h"

namespace Tolvane {

// Every sound of the game: one source for overlapping effects, one looping music source, the
// clip table and the two persisted switches. A switch only mutes its source.
class SoundManager : public platform::Component {
public:
    static constexpr const char* Sound_PPK = "SOUND_KEY";
    static constexpr const char* Music_PPK = "MUSIC_KEY";

    platform::Ref<platform::AudioSource> soundSource;
    platform::Ref<platform::AudioSource> musicSource;

    // Level music, by pillar surface in declared order (GRASS .. SQUARE_RED).
    SoundClip background_1;
    SoundClip background_2;
    SoundClip background_3;
    SoundClip background_4;
    SoundClip background_5;
    SoundClip background_6;
    SoundClip passedLevel;
    SoundClip playerDied;
    SoundClip button;
    SoundClip collectCoin;
    SoundClip builtBridge;
    SoundClip builtAtCenterBridge;
    SoundClip rewarded;
    SoundClip tick;
    SoundClip unlock;

    // True exactly when the stored value is 0; absent counts as on.
    bool IsSoundOff() const;
    bool IsMusicOff() const;

    // Once on the effects source, overlapping whatever plays; a muted source plays silently.
    void PlayOneSound(const SoundClip& clip);
    // Loops the clip and fades it in to 0.3 over volumeUpTime; nothing at all while music is off.
    void PlayMusic(const SoundClip& clip, float volumeUpTime);
    void PauseMusic();
    void ResumeMusic();
    // Stops at once, then brings the music volume to 0 over volumeDownTime.
    void StopMusic(float volumeDownTime);
    // The home screen's settings buttons.
    void ToggleSound();
    void ToggleMusic();

    platform::Routine CRVolumeUp(float time);
    platform::Routine CRVolumeDown(float time);

    // Writes missing switches as on and mutes the sources to match, before anyone plays.
    void Awake() override;
    static void Reflect(platform::TypeBuilder<SoundManager>& t);
};

}  // namespace Tolvane
