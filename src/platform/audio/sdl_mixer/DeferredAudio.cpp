#include "platform/audio/sdl_mixer/DeferredAudio.h"

#include <SDL.h>

#include "platform/audio/AudioSource.h"

namespace platform {

DeferredAudio::DeferredAudio(SdlMixerAudio& mixer) : mixer_(mixer) { waiting_.reserve(kWaitingCalls); }

DeferredAudio::~DeferredAudio() { Close(); }

void DeferredAudio::BeginOpen() {
    if (state_ != State::Closed) return;
    state_ = State::Opening;
    done_ = false;
    if (!mixer_.InitDriver(error_)) {  // said at the next Poll
        opened_ = false;
        done_ = true;
        return;
    }
    const auto open = [this] {
        const bool opened = mixer_.OpenDevice(error_);
        opened_ = opened;
        done_.store(true, std::memory_order_release);
        // No device: the driver shuts down here as well, beside the game, rather than when the
        // game ends; that waits for its device watcher for up to a tenth of a second.
        if (!opened) mixer_.StopDriver();
    };
#if TOLVANE_WEB
    open();  // no threads; a browser's audio opens at once (and waits for a touch to sound)
#else
    opener_ = std::thread([open] {
        open();
        // SDL keeps a thread's error message in storage it frees by itself only for its own threads.
        SDL_TLSCleanup();
    });
#endif
}

void DeferredAudio::Finish() {
    state_ = opened_ ? State::Open : State::Failed;
    if (state_ == State::Failed) {
        waiting_.clear();
        return;  // the opener may still be shutting the driver down: Close waits for it
    }
    if (opener_.joinable()) opener_.join();
    for (const Call& c : waiting_) {
        if (c.all) {
            mixer_.PauseAll(c.paused);
            continue;
        }
        AudioSource* s = c.source.get();
        if (!s) continue;
        switch (c.op) {
            case AudioCall::Op::OneShot: mixer_.PlayOneShot(*s, *c.clip, c.volume); break;
            case AudioCall::Op::Play: mixer_.Play(*s); break;
            case AudioCall::Op::Pause: mixer_.Pause(*s); break;
            case AudioCall::Op::UnPause: mixer_.UnPause(*s); break;
            case AudioCall::Op::Stop: mixer_.Stop(*s); break;
            case AudioCall::Op::Changed: mixer_.Changed(*s); break;
        }
    }
    waiting_.clear();
}

DeferredAudio::State DeferredAudio::Poll(std::string& error) {
    if (state_ == State::Opening && done_.load(std::memory_order_acquire)) Finish();
    if (state_ == State::Failed && !errorTold_) {
        errorTold_ = true;
        error = error_;
    }
    return state_;
}

void DeferredAudio::Close() {
    if (opener_.joinable()) opener_.join();
    waiting_.clear();
    mixer_.Close();
    state_ = State::Closed;
}

void DeferredAudio::Keep(const Call& call) {
    if (state_ != State::Opening || waiting_.size() >= kWaitingCalls) return;
    waiting_.push_back(call);
}

void DeferredAudio::PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) {
    if (state_ == State::Open) return mixer_.PlayOneShot(source, clip, volume);
    Keep({AudioCall::Op::OneShot, &source, &clip, volume});
}

void DeferredAudio::Play(AudioSource& source) {
    if (state_ == State::Open) return mixer_.Play(source);
    Keep({AudioCall::Op::Play, &source});
}

void DeferredAudio::Pause(AudioSource& source) {
    if (state_ == State::Open) return mixer_.Pause(source);
    Keep({AudioCall::Op::Pause, &source});
}

void DeferredAudio::UnPause(AudioSource& source) {
    if (state_ == State::Open) return mixer_.UnPause(source);
    Keep({AudioCall::Op::UnPause, &source});
}

void DeferredAudio::Stop(AudioSource& source) {
    if (state_ == State::Open) return mixer_.Stop(source);
    Keep({AudioCall::Op::Stop, &source});
}

void DeferredAudio::Changed(AudioSource& source) {
    if (state_ == State::Open) return mixer_.Changed(source);
    Keep({AudioCall::Op::Changed, &source});
}

void DeferredAudio::PauseAll(bool paused) {
    if (state_ == State::Open) return mixer_.PauseAll(paused);
    Keep({AudioCall::Op::Pause, nullptr, nullptr, 0, true, paused});
}

}  // namespace platform
