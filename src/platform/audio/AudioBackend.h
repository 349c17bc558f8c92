#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Current.h"

namespace platform {

class AudioSource;

// What the audio sources ask of the machine. The null backend (headless) only records the
// calls so tests can see what was played, on which channel, how loud and whether muted.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) = 0;
    virtual void Play(AudioSource& source) = 0;
    virtual void Pause(AudioSource& source) = 0;
    virtual void UnPause(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    // Volume, mute or clip changed on a playing source.
    virtual void Changed(AudioSource& source) = 0;
    virtual void PauseAll(bool paused) = 0;  // window lost focus or came back

    // The running engine's backend.
    static AudioBackend& Current();
    static void Set(AudioBackend* backend);  // null: back to the recording backend
};

struct AudioCall {
    enum class Op { OneShot, Play, Pause, UnPause, Stop, Changed } op;
    std::string channel;  // the source's object name
    std::string clip;
    float volume;
    bool mute;
};

class NullAudio : public AudioBackend {
public:
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) override;
    void Play(AudioSource& source) override;
    void Pause(AudioSource& source) override;
    void UnPause(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Changed(AudioSource& source) override;
    void PauseAll(bool) override {}

    // The running engine's recorder. Recording is off until a test turns it on, so long runs
    // keep no growing log.
    static bool recording();
    static void recording(bool on);
    static std::vector<AudioCall>& calls();

private:
    void Record(AudioCall::Op op, AudioSource& source, const AudioClip* clip, float volume);
    bool recording_ = false;
    std::vector<AudioCall> calls_;
};

// The engine's sound: the backend in use (the window's, when there is one) with the recorder
// standing in, and the clips loaded so far.
class AudioWorld : public Current<AudioWorld> {
private:
    friend class Engine;
    friend class AudioBackend;
    friend class NullAudio;
    friend class AudioAssets;
    explicit AudioWorld(AudioBackend* backend) : backend_(backend) {}

    NullAudio recorder_;
    AudioBackend* backend_;
    std::map<std::string, AudioClipPtr> clips_;  // by path under the content root
};

}  // namespace platform
