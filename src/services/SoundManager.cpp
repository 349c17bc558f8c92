/*
 * Plays effects and music through two separate audio sources and keeps an on/off switch for each
 * in the preferences. Awake fills in missing switches and applies them as mutes; the toggles later
 * change the stored value and the mute together, so the two agree. Music volume is moved by
 * routines that run on after the call that started them. A missing source is skipped at each use,
 * and what was asked of the sources is traced by clip name.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <string_view>

#include "platform/audio/AudioAssets.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tween.h"
#include "platform/store/Prefs.h"

namespace Tolvane {

namespace {
// The music never plays louder than this: it sits under the effects.
constexpr float kMusicVolume = 0.3f;

// The view points into the clip's own name, so it must not outlive the clip; an unset clip gives
// an empty name.
std::string_view NameOf(const platform::AudioClipPtr& clip) { return clip ? std::string_view(clip->name) : ""; }

// What was asked of the music source, so a run's sound can be checked from outside.
void TraceMusic(const char* action, const platform::AudioClipPtr& clip) {
    platform::Trace::Event("music").Str("action", action).Str("clip", NameOf(clip));
}
}  // namespace

void SoundManager::Awake() {
    // The HasKey guard keeps a stored 0: writing 1 unconditionally would switch the sound back on
    // at each start.
    if (!platform::Prefs::HasKey(Sound_PPK)) platform::Prefs::SetInt(Sound_PPK, 1);
    if (!platform::Prefs::HasKey(Music_PPK)) platform::Prefs::SetInt(Music_PPK, 1);
    if (auto* s = soundSource.get()) s->mute(IsSoundOff());
    if (auto* m = musicSource.get()) m->mute(IsMusicOff());
}

bool SoundManager::IsSoundOff() const { return platform::Prefs::GetInt(Sound_PPK, 1) == 0; }

bool SoundManager::IsMusicOff() const { return platform::Prefs::GetInt(Music_PPK, 1) == 0; }

void SoundManager::PlayOneSound(const SoundClip& clip) {
    auto* s = soundSource.get();
    // The switch isn't consulted here, so a muted effect still reaches the source and the trace;
    // an unset clip or missing source leaves no trace event.
    if (!s || !clip.audioClip) return;
    s->PlayOneShot(clip.audioClip);
    platform::Trace::Event("sound").Str("clip", NameOf(clip.audioClip));
}

void SoundManager::PlayMusic(const SoundClip& clip, float volumeUpTime) {
    // Returning this early leaves the source's clip untouched, so switching music on later doesn't
    // start the skipped track; that takes another PlayMusic.
    if (IsMusicOff()) return;
    auto* m = musicSource.get();
    if (!m) return;
    m->clip = clip.audioClip;
    m->loop = true;
    m->Play();
    TraceMusic("play", m->clip);
    StartCoroutine(CRVolumeUp(volumeUpTime));
}

void SoundManager::PauseMusic() {
    if (auto* m = musicSource.get()) {
        m->Pause();
        TraceMusic("pause", m->clip);
    }
}

void SoundManager::ResumeMusic() {
    if (auto* m = musicSource.get()) {
        m->UnPause();
        TraceMusic("resume", m->clip);
    }
}

void SoundManager::StopMusic(float volumeDownTime) {
    if (auto* m = musicSource.get()) {
        m->Stop();
        TraceMusic("stop", m->clip);
    }
    StartCoroutine(CRVolumeDown(volumeDownTime));
}

void SoundManager::ToggleSound() {
    // Read before the store changes: being off now means being on next. With 1 stored, nowOn is
    // false, 0 is written and the source is muted.
    const bool nowOn = IsSoundOff();
    platform::Prefs::SetInt(Sound_PPK, nowOn ? 1 : 0);
    if (auto* s = soundSource.get()) s->mute(!nowOn);
}

void SoundManager::ToggleMusic() {
    const bool nowOn = IsMusicOff();
    platform::Prefs::SetInt(Music_PPK, nowOn ? 1 : 0);
    // Muting leaves playback running, so a looping track switched off and on again is heard from
    // where it has got to, not from its start.
    if (auto* m = musicSource.get()) m->mute(!nowOn);
}

// Neither ramp stops the other; they only share the music volume.
platform::Routine SoundManager::CRVolumeUp(float time) {
    co_await platform::Tween(time, [&](float f) {
        // Computed from f alone, whatever the volume was before: f = 0.5 gives 0.15 and f = 1
        // gives 0.3. The source is fetched again at each step because it may go away during the
        // ramp.
        if (auto* m = musicSource.get()) m->volume(kMusicVolume * std::clamp(f, 0.f, 1.f));
    });
}

platform::Routine SoundManager::CRVolumeDown(float time) {
    auto* first = musicSource.get();
    // Sampled once at the start, so a fade-in cut short at 0.12 goes down from 0.12 (0.06 at f =
    // 0.5) without first jumping to 0.3.
    const float currentVolume = first ? first->volume() : 0.f;
    co_await platform::Tween(time, [&](float f) {
        if (auto* m = musicSource.get()) m->volume(currentVolume * (1.f - std::clamp(f, 0.f, 1.f)));
    });
}

void SoundManager::Reflect(platform::TypeBuilder<SoundManager>& t) {
    t.Field("soundSource", &SoundManager::soundSource)
        .Field("musicSource", &SoundManager::musicSource)
        .Field("background_1", &SoundManager::background_1)
        .Field("background_2", &SoundManager::background_2)
        .Field("background_3", &SoundManager::background_3)
        .Field("background_4", &SoundManager::background_4)
        .Field("background_5", &SoundManager::background_5)
        .Field("background_6", &SoundManager::background_6)
        .Field("passedLevel", &SoundManager::passedLevel)
        .Field("playerDied", &SoundManager::playerDied)
        .Field("button", &SoundManager::button)
        .Field("collectCoin", &SoundManager::collectCoin)
        .Field("builtBridge", &SoundManager::builtBridge)
        .Field("builtAtCenterBridge", &SoundManager::builtAtCenterBridge)
        .Field("rewarded", &SoundManager::rewarded)
        .Field("tick", &SoundManager::tick)
        .Field("unlock", &SoundManager::unlock);
    t.Check([](const SoundManager& self, const platform::ContentCheck& c) {
        if (!self.soundSource) c.Fail("soundSource", "the effects source is missing");
        if (!self.musicSource) c.Fail("musicSource", "the music source is missing");
        // With one shared source, the music switch would mute the effects too, and the music ramps
        // would change their volume.
        if (self.soundSource == self.musicSource.get())
            c.Fail("musicSource", "music and effects need sources of their own");
    });
}

TOLVANE_REGISTER_COMPONENT(SoundManager);

}  // namespace Tolvane
