/*
 * Declares the sound component that game objects carry; it holds the wanted state, while the
 * backend makes the sound.
 */
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace platform {

// One channel of sound: a looping clip (music) or overlapping one-shots (effects).
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void volume(float v);
    bool mute() const { return mute_; }
    void mute(bool m);

    void Play();
    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }

    void Awake() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<AudioSource>& t);

    // The channel the mixer last gave this source, or -1. It can be out of date once another
    // source takes that channel, so the mixer checks it against its own owner table.
    mutable int backendChannel = -1;

private:
    float volume_ = 1;
    bool mute_ = false;
    // Stays true during a pause; isPlaying() combines it with paused_.
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace platform
