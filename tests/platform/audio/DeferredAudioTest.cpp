/*
 * Tests an audio backend that can be used before its device is open, in builds where
 * TOLVANE_WINDOW is set. The engine plays through the deferred backend, which holds requests while
 * a thread opens the mixer behind it; polling reports the outcome and either passes the requests
 * on or drops them. The tests make requests through audio sources and then look into the mixer to
 * see what arrived. SDL picks its driver from the environment when audio starts, so a test that
 * wants another driver sets it before Start.
 */
#if TOLVANE_WINDOW
#include "platform/audio/sdl_mixer/DeferredAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// The device opens on its own thread; what the game asks for meanwhile waits for it.
class DeferredAudioTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override {
        // The engine holds a pointer to the audio backend, so it goes before the backend is
        // closed.
        engine_.reset();
        audio_.Close();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Kept apart from SetUp so that a test can change the driver first. It also fills in tick_,
    // which Source hands out, so it has to run before the first Source call.
    void Start() {
        Engine::Settings settings;
        settings.audio = &audio_;
        engine_.emplace(settings);
        tick_ = std::make_shared<AudioClip>();
        tick_->name = "tick";
        tick_->path = std::string(TOLVANE_ASSETS_DIR) + "/sounds/tick.ogg";
        audio_.BeginOpen();
    }
    // Frames go by until the opening has ended one way or the other.
    DeferredAudio::State WaitOpened(std::string& error) {
        // At most 500 polls 10 ms apart, about 5 s. After that the state is returned as it stands,
        // so an opening that hangs fails the caller's check and does not block the suite.
        for (int i = 0; i < 500; ++i) {
            const DeferredAudio::State s = audio_.Poll(error);
            if (s != DeferredAudio::State::Opening) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return audio_.state();
    }
    AudioSource& Source(const char* name, bool loop) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = tick_;
        s->loop = loop;
        return *s;
    }

    // Declared first because audio_ works on this very object: members are destroyed in reverse,
    // so the engine goes first, then the deferred backend, then the mixer.
    SdlMixerAudio mixer_;
    DeferredAudio audio_{mixer_};
    std::optional<Engine> engine_;
    AudioClipPtr tick_;
};

TEST_F(DeferredAudioTest, WhatWasAskedForBeforeTheDeviceOpenedPlaysOnceItIs) {
    Start();
    AudioSource& effects = Source("SoundSource", false);
    AudioSource& music = Source("MusicSource", true);
    AudioSource& stopped = Source("Stopped", true);
    AudioSource& gone = Source("Gone", false);
    effects.PlayOneShot(tick_);
    music.Play();
    stopped.Play();
    stopped.Stop();
    gone.PlayOneShot(tick_);
    Destroy(&gone.gameObject());  // its sound goes with it
    // Matches the five calls above: two one-shots on live or destroyed sources, two Plays and a
    // Stop. The Stop waits in line like the others and does not cancel the Play before it.
    EXPECT_EQ(audio_.waiting(), 5u);
    EXPECT_EQ(mixer_.oneShotsPlaying(), 0);

    std::string error;
    ASSERT_EQ(WaitOpened(error), DeferredAudio::State::Open) << error;
    EXPECT_EQ(audio_.waiting(), 0u);
    // Two one-shots were asked for, but the one from the destroyed source is dropped.
    EXPECT_EQ(mixer_.oneShotsPlaying(), 1);
    EXPECT_TRUE(mixer_.sourceSounding(music));
    EXPECT_FALSE(mixer_.sourcePlaying(stopped));

    effects.PlayOneShot(tick_);  // open: straight to the mixer
    EXPECT_EQ(audio_.waiting(), 0u);
    EXPECT_EQ(mixer_.oneShotsPlaying(), 2);
}

TEST_F(DeferredAudioTest, AWindowPausedWhileTheDeviceOpensStartsPaused) {
    Start();
    AudioSource& music = Source("MusicSource", true);
    music.Play();
    audio_.PauseAll(true);
    std::string error;
    ASSERT_EQ(WaitOpened(error), DeferredAudio::State::Open) << error;
    // Playing means started and not stopped, and it stays true under a pause. Sounding also
    // requires that nothing holds the source paused.
    EXPECT_TRUE(mixer_.sourcePlaying(music));
    EXPECT_FALSE(mixer_.sourceSounding(music));
    audio_.PauseAll(false);
    EXPECT_TRUE(mixer_.sourceSounding(music));
}

TEST_F(DeferredAudioTest, NoDeviceSaysSoOnceAndDropsWhatWaited) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Start();
    AudioSource& effects = Source("SoundSource", false);
    effects.PlayOneShot(tick_);
    std::string error;
    ASSERT_EQ(WaitOpened(error), DeferredAudio::State::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(audio_.waiting(), 0u);
    // Emptied so that a second report from Poll would show.
    error.clear();
    EXPECT_EQ(audio_.Poll(error), DeferredAudio::State::Failed);
    EXPECT_TRUE(error.empty()) << "said once";
    // After a failure a request is discarded at once. If it were queued, the list would grow for
    // as long as the game ran.
    effects.PlayOneShot(tick_);
    EXPECT_EQ(audio_.waiting(), 0u);
    EXPECT_EQ(mixer_.oneShotsPlaying(), 0);
}

// The driver starts and the device does not open (a sound file that cannot be written): the
// opener shuts the driver down on its thread, and after Close nothing of it is left, so the next
// opening starts from scratch.
TEST_F(DeferredAudioTest, ADeviceThatFailsToOpenTakesItsDriverDownAndTheNextOpeningWorks) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/tolvane-sound.raw", 1);
    Start();
    Source("SoundSource", false).PlayOneShot(tick_);
    std::string error;
    ASSERT_EQ(WaitOpened(error), DeferredAudio::State::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(audio_.waiting(), 0u);
    audio_.Close();
    // TearDown does not clear this variable, so it is removed here before other tests open a
    // device.
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio_.BeginOpen();
    ASSERT_EQ(WaitOpened(error), DeferredAudio::State::Open) << error;
    Source("SoundSource", false).PlayOneShot(tick_);
    // Exactly one: the sound dropped by the failed opening does not come back with the new device.
    EXPECT_EQ(mixer_.oneShotsPlaying(), 1);
}

}  // namespace
#endif
