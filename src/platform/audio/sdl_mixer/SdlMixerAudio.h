#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PeakLimiter.h"

namespace platform {

// Sound through SDL2_mixer. A source that Play()s (music, loops) gets a channel of its own
// among the first kSourceChannels; one-shots overlap on the others, the oldest giving way
// when all are busy. Clips are decoded on first play and kept until Close. The mix runs in
// floats with headroom and ends in a limiter, so sounds stacking up never clip.
class SdlMixerAudio : public AudioBackend {
public:
    static constexpr int kSourceChannels = 4;
    static constexpr int kChannels = 24;

    SdlMixerAudio() = default;
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // Opens the audio device. False (with a message) when there is none: the game then plays
    // on silently with the null backend.
    bool Open(std::string& error);
    // The same in two steps, for a caller that opens the device on a thread of its own: the
    // driver on the thread that runs SDL (quick), then the device on the other one (finding that
    // there is none can take a tenth of a second). A failed device leaves the driver to Close,
    // or to StopDriver on the opening thread.
    bool InitDriver(std::string& error);
    bool OpenDevice(std::string& error);
    // After a failed OpenDevice, on the same thread: shuts the driver down there, which waits up
    // to a tenth of a second for its device watcher to notice. It leaves SDL's count of running
    // subsystems alone (the game's thread keeps using them); Close ends the subsystem, quickly.
    void StopDriver();
    void Close();
    bool isOpen() const { return open_; }

    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) override;
    void Play(AudioSource& source) override;
    void Pause(AudioSource& source) override;
    void UnPause(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Changed(AudioSource& source) override;
    void PauseAll(bool paused) override;

    // What the mixer is doing, for tests.
    int oneShotsPlaying() const;
    bool sourcePlaying(const AudioSource& source) const;   // sounding or paused
    bool sourceSounding(const AudioSource& source) const;  // playing and not paused
    int sourceVolume(const AudioSource& source) const;     // 0..128 as the mixer has it
    bool allPaused() const { return allPaused_; }

    // The ramp of a stopped channel, as its effect sees it (audio thread): a linear fall from
    // full to nothing over `total` sample frames, silence after.
    struct Ramp {
        int left = 0;
        int total = 1;
        int channels = 2;
    };
    static void ApplyRamp(Ramp& ramp, float* samples, int count);  // count: samples, all channels
    // The limiter at the end of the mix, as the audio thread leaves it (read it with the device
    // closed or paused).
    struct Limiting {
        PeakLimiter limiter;
        int channels = 2;
    };
    const PeakLimiter& limiter() const { return limiting_.limiter; }
    int stopRampFrames() const { return rampFrames_; }
    int outputFrequency() const { return frequency_; }

private:
    void* Chunk(const AudioClip& clip);  // Mix_Chunk*
    int ChannelOf(const AudioSource& source) const;
    static int MixVolume(float volume, bool mute);
    // Stop without a click: a few milliseconds' ramp to silence, then the halt.
    void FadeOutAndHalt(int ch);

    bool driver_ = false;
    bool open_ = false;
    bool allPaused_ = false;
    std::unordered_map<std::string, void*> chunks_;      // by path
    std::array<const AudioSource*, kChannels> owner_{};  // compared, never followed
    std::array<bool, kChannels> sourcePaused_{};
    std::array<int, kChannels> oneShotVolume_{};
    std::array<Ramp, kChannels> ramps_{};
    std::array<unsigned, kChannels> fadingUntil_{};  // SDL ticks
    int rampFrames_ = 1;
    int frequency_ = 0;
    int rampChannels_ = 2;
    bool rampable_ = false;
    bool floats_ = false;
    Limiting limiting_;
};

}  // namespace platform
