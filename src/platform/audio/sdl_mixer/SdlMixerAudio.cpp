#include "platform/audio/sdl_mixer/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioSource.h"
#include "platform/audio/PeakLimiter.h"

namespace platform {

namespace {
constexpr int kOneShotGroup = 1;
// A stopped source fades to silence over this long instead of being cut, which clicks; the
// channel is halted a little later, once the ramp has surely been played out.
constexpr int kStopRampMs = 5;
constexpr Uint32 kStopHaltMs = 40;
Mix_Chunk* AsChunk(void* p) { return static_cast<Mix_Chunk*>(p); }
// The channels are mixed in floats with every clip brought down by this much, so that a stack
// of loud sounds sums without clipping; the limiter at the end of the chain brings the sum back
// up and holds it under the ceiling.
constexpr float kHeadroom = 1.f / 16.f;
// -1 dBFS, with a hair to spare for the conversion to the device.
constexpr float kCeiling = 0.885f;
constexpr float kReleaseSeconds = 0.12f;

// The channel effect of a stopped source (the mixer's audio thread).
void RampDown(int, void* stream, int len, void* udata) {
    auto* ramp = static_cast<SdlMixerAudio::Ramp*>(udata);
    SdlMixerAudio::ApplyRamp(*ramp, static_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

// The end of the mixer's chain (the audio thread): the mixed floats, limited in place.
void LimitMix(void* udata, Uint8* stream, int len) {
    auto* limiter = static_cast<SdlMixerAudio::Limiting*>(udata);
    const int samples = len / static_cast<int>(sizeof(float));
    limiter->limiter.Process(reinterpret_cast<float*>(stream), samples / limiter->channels, limiter->channels,
                             1.f / kHeadroom);
}
}  // namespace

void SdlMixerAudio::ApplyRamp(Ramp& ramp, float* samples, int count) {
    const int channels = std::max(ramp.channels, 1);
    const int frames = count / channels;
    for (int f = 0; f < frames; ++f) {
        if (ramp.left > 0) --ramp.left;
        const float gain = static_cast<float>(ramp.left) / static_cast<float>(std::max(ramp.total, 1));
        for (int c = 0; c < channels; ++c) {
            samples[f * channels + c] *= gain;
        }
    }
}

SdlMixerAudio::~SdlMixerAudio() { Close(); }

int SdlMixerAudio::MixVolume(float volume, bool mute) {
    if (mute) return 0;
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.3 gives 38.
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool SdlMixerAudio::Open(std::string& error) {
    if (!InitDriver(error)) return false;
    if (OpenDevice(error)) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    driver_ = false;
    return false;
}

bool SdlMixerAudio::InitDriver(std::string& error) {
    // A repeated call must not raise SDL's subsystem count again, since Close lowers it only once.
    if (driver_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    driver_ = true;
    return true;
}

bool SdlMixerAudio::OpenDevice(std::string& error) {
    if (open_) return true;
    if (!driver_) {
        error = "the audio driver is not set up";
        return false;
    }
    // 1024 frames: about 23 ms, short enough that a coin sounds as it is collected.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        return false;
    }
    // SDL_mixer marks a paused channel with the time it was paused: at SDL's time 0 a pause
    // would read as none.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    rampFrames_ = std::max(1, frequency * kStopRampMs / 1000);
    rampChannels_ = channels;
    // SDL_mixer keeps the format asked for; anything else would be mixed as it comes.
    floats_ = format == AUDIO_F32SYS;
    rampable_ = floats_;
    if (floats_) {
        limiting_.limiter = PeakLimiter(kCeiling, kReleaseSeconds, frequency);
        limiting_.channels = std::max(channels, 1);
        Mix_SetPostMix(LimitMix, &limiting_);
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kChannels - 1, kOneShotGroup);
    owner_.fill(nullptr);
    sourcePaused_.fill(false);
    oneShotVolume_.fill(MIX_MAX_VOLUME);
    fadingUntil_.fill(0);
    allPaused_ = false;
    open_ = true;
    return true;
}

void SdlMixerAudio::StopDriver() {
    // Leaves driver_ set and SDL's subsystem count alone, so that Close still makes the one
    // matching SDL_QuitSubSystem call.
    if (driver_ && !open_) SDL_AudioQuit();
}

void SdlMixerAudio::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(AsChunk(chunk));
        chunks_.clear();
        Mix_CloseAudio();
        owner_.fill(nullptr);
        open_ = false;
    }
    if (driver_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    driver_ = false;
}

void* SdlMixerAudio::Chunk(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
    if (!chunk) SDL_Log("tolvane: cannot play %s: %s", clip.path.c_str(), Mix_GetError());
    if (chunk && floats_) {
        // Decoded to the mixer's floats: the headroom the limiter takes back at the end.
        auto* samples = reinterpret_cast<float*>(chunk->abuf);
        const Uint32 count = chunk->alen / sizeof(float);
        for (Uint32 i = 0; i < count; ++i) samples[i] *= kHeadroom;
    }
    // A clip that fails to decode stays silent instead of being retried every play.
    chunks_.emplace(clip.path, chunk);
    return chunk;
}

// backendChannel is only a hint. If B has taken channel 0 from A, A still holds 0 but owner_[0] is
// B, so A gets -1 and cannot pause or change B's sound. The range is checked before owner_ is
// indexed.
int SdlMixerAudio::ChannelOf(const AudioSource& source) const {
    const int ch = source.backendChannel;
    if (ch < 0 || ch >= kSourceChannels || owner_[static_cast<size_t>(ch)] != &source) return -1;
    return ch;
}

void SdlMixerAudio::PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) {
    // A one-shot of a muted source is never started, so unmuting later does not bring it in
    // halfway.
    if (!open_ || source.mute()) return;
    Mix_Chunk* chunk = AsChunk(Chunk(clip));
    if (!chunk) return;
    int ch = Mix_GroupAvailable(kOneShotGroup);
    // With the whole group busy, the one-shot that has played longest is replaced.
    if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
    if (ch < 0) return;
    const auto i = static_cast<size_t>(ch);
    owner_[i] = &source;
    // Kept so that Changed can restore it after a mute.
    oneShotVolume_[i] = MixVolume(volume, false);
    // Volume before play, so the first samples already have it.
    Mix_Volume(ch, oneShotVolume_[i]);
    Mix_PlayChannel(ch, chunk, 0);
    // A sound started while everything is paused waits for PauseAll(false).
    if (allPaused_) Mix_Pause(ch);
}

void SdlMixerAudio::Play(AudioSource& source) {
    if (!open_ || !source.clip) return;
    Mix_Chunk* chunk = AsChunk(Chunk(*source.clip));
    if (!chunk) return;
    int ch = ChannelOf(source);
    // A channel still ramping down is left to finish.
    const Uint32 now = SDL_GetTicks();
    // Looks for a free channel whose ramp is over: one stopped at tick 1000 has fadingUntil_ 1060,
    // so it is passed over at 1030 and taken from 1061 on.
    for (int c = 0; ch < 0 && c < kSourceChannels; ++c)
        if ((!owner_[static_cast<size_t>(c)] || !Mix_Playing(c)) &&
            !SDL_TICKS_PASSED(fadingUntil_[static_cast<size_t>(c)], now))
            ch = c;
    // Otherwise a ramping channel is cut short, which is better than taking one from a source that
    // still plays.
    for (int c = 0; ch < 0 && c < kSourceChannels; ++c)
        if (!owner_[static_cast<size_t>(c)] || !Mix_Playing(c)) ch = c;
    if (ch < 0) ch = 0;  // more playing sources than channels: the first one gives way
    const auto i = static_cast<size_t>(ch);
    owner_[i] = &source;
    sourcePaused_[i] = false;
    source.backendChannel = ch;
    // Halting also drops a ramp and its expiry still set on the channel, so neither carries over
    // to the new clip.
    Mix_HaltChannel(ch);
    Mix_Volume(ch, MixVolume(source.volume(), source.mute()));
    Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0);
    if (allPaused_) Mix_Pause(ch);
}

void SdlMixerAudio::Pause(AudioSource& source) {
    const int ch = ChannelOf(source);
    if (ch < 0) return;
    sourcePaused_[static_cast<size_t>(ch)] = true;
    Mix_Pause(ch);
}

void SdlMixerAudio::UnPause(AudioSource& source) {
    const int ch = ChannelOf(source);
    if (ch < 0) return;
    sourcePaused_[static_cast<size_t>(ch)] = false;
    // While everything is paused only the mark is cleared; PauseAll(false) then resumes the
    // channel.
    if (!allPaused_) Mix_Resume(ch);
}

void SdlMixerAudio::Stop(AudioSource& source) {
    if (!open_) return;
    // Covers the one-shot channels as well. Ownership ends at once, though the channel may still
    // be ramping, so later calls for this source leave it alone.
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
        if (owner_[i] != &source) continue;
        FadeOutAndHalt(ch);
        owner_[i] = nullptr;
        sourcePaused_[i] = false;
    }
    source.backendChannel = -1;
}

void SdlMixerAudio::FadeOutAndHalt(int ch) {
    const auto i = static_cast<size_t>(ch);
    // Paused or silent: nothing to ramp, nothing to click.
    if (!rampable_ || !Mix_Playing(ch) || Mix_Paused(ch) || Mix_Volume(ch, -1) == 0) {
        Mix_HaltChannel(ch);
        return;
    }
    // An earlier ramp on this channel may still be running on the audio thread, so the fields
    // change together under the lock, and before the effect is registered.
    SDL_LockAudio();
    ramps_[i].left = rampFrames_;
    ramps_[i].total = rampFrames_;
    ramps_[i].channels = rampChannels_;
    SDL_UnlockAudio();
    // Halting the channel drops the effect with it.
    Mix_RegisterEffect(ch, RampDown, nullptr, &ramps_[i]);
    Mix_ExpireChannel(ch, static_cast<int>(kStopHaltMs));
    fadingUntil_[i] = SDL_GetTicks() + kStopHaltMs + 20;
}

void SdlMixerAudio::Changed(AudioSource& source) {
    if (!open_) return;
    // Only the volume is applied here; a new clip is heard from the next Play.
    if (const int ch = ChannelOf(source); ch >= 0) Mix_Volume(ch, MixVolume(source.volume(), source.mute()));
    // Muting also silences the source's one-shots still sounding.
    for (int ch = kSourceChannels; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
        // A one-shot keeps the volume it started with; a change of the source's volume does not
        // reach it, only mute does.
        if (owner_[i] == &source && Mix_Playing(ch)) Mix_Volume(ch, source.mute() ? 0 : oneShotVolume_[i]);
    }
}

void SdlMixerAudio::PauseAll(bool paused) {
    if (!open_ || paused == allPaused_) return;
    allPaused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    // Sources the game paused itself stay paused.
    for (int ch = 0; ch < kChannels; ++ch)
        if (!sourcePaused_[static_cast<size_t>(ch)]) Mix_Resume(ch);
}

int SdlMixerAudio::oneShotsPlaying() const {
    if (!open_) return 0;
    int n = 0;
    // Mix_Playing also holds for paused channels, so paused one-shots count here, as a paused
    // source does in sourcePlaying; sourceSounding leaves it out.
    for (int ch = kSourceChannels; ch < kChannels; ++ch) n += Mix_Playing(ch) ? 1 : 0;
    return n;
}

bool SdlMixerAudio::sourcePlaying(const AudioSource& source) const {
    const int ch = open_ ? ChannelOf(source) : -1;
    return ch >= 0 && Mix_Playing(ch);
}

bool SdlMixerAudio::sourceSounding(const AudioSource& source) const {
    const int ch = open_ ? ChannelOf(source) : -1;
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

int SdlMixerAudio::sourceVolume(const AudioSource& source) const {
    const int ch = open_ ? ChannelOf(source) : -1;
    // A volume of -1 asks without setting. The result is on the mixer's scale of 0 to 128, and 0
    // also stands for a source without a channel.
    return ch >= 0 ? Mix_Volume(ch, -1) : 0;
}

}  // namespace platform
