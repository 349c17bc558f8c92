/*
 * Keeps the playing and paused state of a sound source and passes changes on to the current
 * AudioBackend, which is either the one that was set or the recorder. The source updates its own
 * fields before it calls the backend, because the backend reads volume, mute and clip back from
 * the source.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioBackend.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"

namespace platform {

AudioBackend& AudioBackend::Current() {
    AudioWorld& w = AudioWorld::current();
    // With no backend set the recorder takes the calls, so callers always get a usable object.
    return w.backend_ ? *w.backend_ : w.recorder_;
}
void AudioBackend::Set(AudioBackend* backend) { AudioWorld::current().backend_ = backend; }

bool NullAudio::recording() { return AudioWorld::current().recorder_.recording_; }
void NullAudio::recording(bool on) { AudioWorld::current().recorder_.recording_ = on; }
std::vector<AudioCall>& NullAudio::calls() { return AudioWorld::current().recorder_.calls_; }

void NullAudio::Record(AudioCall::Op op, AudioSource& source, const AudioClip* clip, float volume) {
    if (!recording_) return;
    // Names are copied, so an entry outlives its source. The volume is logged as passed, with mute
    // beside it rather than folded into it.
    calls_.push_back({op, source.gameObject().name, clip ? clip->name : std::string(), volume, source.mute()});
}
void NullAudio::PlayOneShot(AudioSource& s, const AudioClip& clip, float volume) {
    Record(AudioCall::Op::OneShot, s, &clip, volume);
}
void NullAudio::Play(AudioSource& s) { Record(AudioCall::Op::Play, s, s.clip.get(), s.volume()); }
void NullAudio::Pause(AudioSource& s) { Record(AudioCall::Op::Pause, s, s.clip.get(), s.volume()); }
void NullAudio::UnPause(AudioSource& s) { Record(AudioCall::Op::UnPause, s, s.clip.get(), s.volume()); }
void NullAudio::Stop(AudioSource& s) { Record(AudioCall::Op::Stop, s, s.clip.get(), s.volume()); }
void NullAudio::Changed(AudioSource& s) { Record(AudioCall::Op::Changed, s, s.clip.get(), s.volume()); }

void AudioSource::volume(float v) {
    v = std::clamp(v, 0.f, 1.f);
    // Compared after clamping: setting 1.5 on a source at 1 changes nothing and sends no call.
    if (v == volume_) return;
    volume_ = v;
    if (playing_) AudioBackend::Current().Changed(*this);
}

void AudioSource::mute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    // Sent even when playing_ is false: one-shots do not set that flag, yet may still be sounding
    // and have to follow the mute.
    AudioBackend::Current().Changed(*this);
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    AudioBackend::Current().Play(*this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    // The volumes multiply, so 0.5 at a scale of 0.5 plays at 0.25. playing_ stays as it was, so
    // isPlaying() does not report one-shots.
    AudioBackend::Current().PlayOneShot(*this, *c, volume_ * volumeScale);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    AudioBackend::Current().Pause(*this);
}

void AudioSource::UnPause() {
    // paused_ is set only while playing_ is, so this cannot start a stopped source.
    if (!paused_) return;
    paused_ = false;
    AudioBackend::Current().UnPause(*this);
}

void AudioSource::Stop() {
    // A paused source still has playing_ set, so it can be stopped too.
    if (!playing_) return;
    playing_ = paused_ = false;
    AudioBackend::Current().Stop(*this);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume_)
        .Field("mute", &AudioSource::mute_);
}

TOLVANE_REGISTER_COMPONENT(AudioSource);

}  // namespace platform
