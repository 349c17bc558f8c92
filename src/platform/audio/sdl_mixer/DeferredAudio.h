#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/sdl_mixer/SdlMixerAudio.h"
#include "platform/core/Ref.h"

namespace platform {

// The mixer, with its device opened on a thread of its own so that the window's first frame does
// not wait for it: finding that a machine has no sound device at all takes tens of milliseconds.
// Until the device is open, what the game asks for is kept in order and handed to the mixer once
// it is (a clip started in the first frames sounds a few frames late, never not at all); calls
// from a source destroyed meanwhile are dropped. A device that fails to open drops them all and
// the game plays on silently.
//
// Everything but the opening runs on the game's thread: the mixer is touched by one thread at a
// time, the opener's until the device is open, or, when there is none, until Close (the opener
// shuts the driver down too).
class DeferredAudio : public AudioBackend {
public:
    enum class State { Closed, Opening, Open, Failed };
    static constexpr size_t kWaitingCalls = 64;  // more in the first frames are dropped

    explicit DeferredAudio(SdlMixerAudio& mixer);
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    // Starts opening the device: the driver here, the device on the opening thread, which may
    // run beside SDL's video set-up on this thread.
    void BeginOpen();
    // Once a frame: when the device has opened, hands what waited to the mixer, and from then on
    // calls go straight to it. Returns the state; on the call that finds the opening failed,
    // `error` says why (once).
    State Poll(std::string& error);
    // Waits for the opener to end, then closes the device.
    void Close();
    State state() const { return state_; }
    size_t waiting() const { return waiting_.size(); }

    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) override;
    void Play(AudioSource& source) override;
    void Pause(AudioSource& source) override;
    void UnPause(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Changed(AudioSource& source) override;
    void PauseAll(bool paused) override;

private:
    struct Call {
        AudioCall::Op op;
        Ref<AudioSource> source;
        const AudioClip* clip = nullptr;  // OneShot: the engine keeps its clips while it runs
        float volume = 0;                 // OneShot
        bool all = false;                 // PauseAll(paused)
        bool paused = false;
    };
    void Keep(const Call& call);
    void Finish();

    SdlMixerAudio& mixer_;
    std::thread opener_;
    std::atomic<bool> done_{false};
    bool opened_ = false;  // written by the opener before done_
    std::string error_;    // likewise
    State state_ = State::Closed;
    bool errorTold_ = false;
    std::vector<Call> waiting_;
};

}  // namespace platform
