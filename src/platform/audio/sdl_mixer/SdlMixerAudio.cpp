#include "platform/audio/sdl_mixer/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/AudioSource.h"

namespace platform {

namespace {
constexpr int kOneShotGroup = 1;
Mix_Chunk* AsChunk(void* p) { return static_cast<Mix_Chunk*>(p); }
}  // namespace

SdlMixerAudio::~SdlMixerAudio() { Close(); }

int SdlMixerAudio::MixVolume(float volume, bool mute) {
    if (mute) return 0;
    return static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

bool SdlMixerAudio::Open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // 1024 frames: about 23 ms, short enough that a coin sounds as it is collected.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL_mixer marks a paused channel with the time it was paused: at SDL's time 0 a pause
    // would read as none.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kChannels - 1, kOneShotGroup);
    owner_.fill(nullptr);
    sourcePaused_.fill(false);
    oneShotVolume_.fill(MIX_MAX_VOLUME);
    allPaused_ = false;
    open_ = true;
    return true;
}

void SdlMixerAudio::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(AsChunk(chunk));
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    owner_.fill(nullptr);
    open_ = false;
}

void* SdlMixerAudio::Chunk(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
    if (!chunk) SDL_Log("tolvane: cannot play %s: %s", clip.path.c_str(), Mix_GetError());
    // A clip that fails to decode stays silent instead of being retried every play.
    chunks_.emplace(clip.path, chunk);
    return chunk;
}

int SdlMixerAudio::ChannelOf(const AudioSource& source) const {
    const int ch = source.backendChannel;
    if (ch < 0 || ch >= kSourceChannels || owner_[static_cast<size_t>(ch)] != &source) return -1;
    return ch;
}

void SdlMixerAudio::PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) {
    if (!open_ || source.mute()) return;
    Mix_Chunk* chunk = AsChunk(Chunk(clip));
    if (!chunk) return;
    int ch = Mix_GroupAvailable(kOneShotGroup);
    if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
    if (ch < 0) return;
    const auto i = static_cast<size_t>(ch);
    owner_[i] = &source;
    oneShotVolume_[i] = MixVolume(volume, false);
    // Volume before play, so the first samples already have it.
    Mix_Volume(ch, oneShotVolume_[i]);
    Mix_PlayChannel(ch, chunk, 0);
    if (allPaused_) Mix_Pause(ch);
}

void SdlMixerAudio::Play(AudioSource& source) {
    if (!open_ || !source.clip) return;
    Mix_Chunk* chunk = AsChunk(Chunk(*source.clip));
    if (!chunk) return;
    int ch = ChannelOf(source);
    for (int c = 0; ch < 0 && c < kSourceChannels; ++c)
        if (!owner_[static_cast<size_t>(c)] || !Mix_Playing(c)) ch = c;
    if (ch < 0) ch = 0;  // more playing sources than channels: the first one gives way
    const auto i = static_cast<size_t>(ch);
    owner_[i] = &source;
    sourcePaused_[i] = false;
    source.backendChannel = ch;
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
    if (!allPaused_) Mix_Resume(ch);
}

void SdlMixerAudio::Stop(AudioSource& source) {
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
        if (owner_[i] != &source) continue;
        Mix_HaltChannel(ch);
        owner_[i] = nullptr;
        sourcePaused_[i] = false;
    }
    source.backendChannel = -1;
}

void SdlMixerAudio::Changed(AudioSource& source) {
    if (!open_) return;
    if (const int ch = ChannelOf(source); ch >= 0) Mix_Volume(ch, MixVolume(source.volume(), source.mute()));
    // Muting also silences the source's one-shots still sounding.
    for (int ch = kSourceChannels; ch < kChannels; ++ch) {
        const auto i = static_cast<size_t>(ch);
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
    return ch >= 0 ? Mix_Volume(ch, -1) : 0;
}

}  // namespace platform
