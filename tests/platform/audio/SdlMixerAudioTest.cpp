/*
 * Tests the SDL_mixer backend without sound hardware, in builds where TOLVANE_WINDOW is set. One
 * fixture uses SDL's dummy driver and asks the backend which sources and one-shots are playing;
 * the other uses the disk driver and measures the samples that would have reached a device. Game
 * objects play through an engine bound to the backend, so the backend opens before the engine is
 * made and closes after it is gone. Both drivers run in real time, so the tests sleep to let clips
 * end.
 */
#if TOLVANE_WINDOW
#include "platform/audio/sdl_mixer/SdlMixerAudio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// SDL's dummy driver consumes sound at the real rate without a device, so clips end on time.
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before Open, since SDL reads the variable when it starts audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(audio_.Open(error)) << error;
        Engine::Settings settings;
        settings.audio = &audio_;
        engine_.emplace(settings);
        tick_ = Clip("tick");  // 0.1 s
    }
    void TearDown() override {
        engine_.reset();
        audio_.Close();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Builds a new clip on each call. The name doubles as the file name, so "tick" reads
    // sounds/tick.ogg in the assets folder.
    static AudioClipPtr Clip(const char* name) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->path = std::string(TOLVANE_ASSETS_DIR) + "/sounds/" + name + ".ogg";
        return c;
    }
    AudioSource& Source(const char* name, bool loop) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        // Play takes no clip and uses this one, while PlayOneShot is given its clip by the caller.
        s->clip = tick_;
        s->loop = loop;
        return *s;
    }
    static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    SdlMixerAudio audio_;
    std::optional<Engine> engine_;  // plays through audio_; dropped before it closes
    AudioClipPtr tick_;
};

TEST_F(SdlMixerAudioTest, OneShotsOverlapAndEnd) {
    AudioSource& effects = Source("SoundSource", false);
    effects.PlayOneShot(tick_);
    effects.PlayOneShot(tick_, 0.5f);
    effects.PlayOneShot(Clip("collectCoin"));
    EXPECT_EQ(audio_.oneShotsPlaying(), 3);
    // Has to outlast the longest of the three clips, or the count below would not yet be zero.
    Wait(0.7);
    EXPECT_EQ(audio_.oneShotsPlaying(), 0) << "one-shots play once";
}

TEST_F(SdlMixerAudioTest, MutedSourcePlaysNoOneShot) {
    AudioSource& effects = Source("SoundSource", false);
    effects.mute(true);
    effects.PlayOneShot(tick_);
    // A muted one-shot is not started at all, unlike a muted looping source, which keeps running
    // at volume 0 so that it can be heard again later.
    EXPECT_EQ(audio_.oneShotsPlaying(), 0);
}

TEST_F(SdlMixerAudioTest, MusicLoopsUntilStopped) {
    AudioSource& music = Source("MusicSource", true);
    AudioSource& once = Source("Once", false);
    music.Play();
    once.Play();
    EXPECT_TRUE(audio_.sourceSounding(music));
    EXPECT_TRUE(audio_.sourceSounding(once));
    Wait(0.4);  // four lengths of the clip
    EXPECT_TRUE(audio_.sourceSounding(music)) << "a looping source keeps playing";
    EXPECT_FALSE(audio_.sourcePlaying(once)) << "a plain source ends with its clip";
    music.Stop();
    EXPECT_FALSE(audio_.sourcePlaying(music));
}

TEST_F(SdlMixerAudioTest, VolumeAndMuteReachTheMixer) {
    AudioSource& music = Source("MusicSource", true);
    music.volume(0.5f);
    music.Play();
    // SDL_mixer volumes run from 0 to 128, so 0.5 becomes 64.
    EXPECT_EQ(audio_.sourceVolume(music), 64);
    music.mute(true);
    EXPECT_EQ(audio_.sourceVolume(music), 0);
    EXPECT_TRUE(audio_.sourcePlaying(music)) << "muted, not stopped";
    music.mute(false);
    // The source's own volume survives the mute: 64 comes back without being set again.
    EXPECT_EQ(audio_.sourceVolume(music), 64);
    music.volume(1.f);
    EXPECT_EQ(audio_.sourceVolume(music), 128);
}

// A source has two separate reasons to be silent, its own pause and the one for the whole window,
// and it sounds when neither holds. The steps lift them in both orders, so that lifting one is
// seen not to lift the other.
TEST_F(SdlMixerAudioTest, PauseResumeAndPauseAllKeepTheGamesOwnPause) {
    AudioSource& music = Source("MusicSource", true);
    AudioSource& other = Source("Other", true);
    music.Play();
    other.Play();
    music.Pause();
    EXPECT_TRUE(audio_.sourcePlaying(music));
    EXPECT_FALSE(audio_.sourceSounding(music));

    audio_.PauseAll(true);  // the window lost focus
    EXPECT_FALSE(audio_.sourceSounding(other));
    audio_.PauseAll(false);
    EXPECT_TRUE(audio_.sourceSounding(other));
    EXPECT_FALSE(audio_.sourceSounding(music)) << "paused by the game, so still paused";

    music.UnPause();
    EXPECT_TRUE(audio_.sourceSounding(music));
    audio_.PauseAll(true);
    music.UnPause();  // nothing to do: it was not paused by the game
    EXPECT_FALSE(audio_.sourceSounding(music)) << "stays quiet until the window comes back";
    audio_.PauseAll(false);
    EXPECT_TRUE(audio_.sourceSounding(music));
}

TEST_F(SdlMixerAudioTest, EachPlayingSourceHasItsOwnChannel) {
    AudioSource& a = Source("A", true);
    AudioSource& b = Source("B", true);
    a.Play();
    b.Play();
    a.volume(0.25f);
    EXPECT_NE(a.backendChannel, b.backendChannel);
    // 0.25 of 128 is 32. The other source stays at full volume, which it would not if the two
    // shared a channel.
    EXPECT_EQ(audio_.sourceVolume(a), 32);
    EXPECT_EQ(audio_.sourceVolume(b), 128);
    a.Play();  // again: same channel, from the start
    EXPECT_TRUE(audio_.sourceSounding(b));
}

// Stopping a loud source cuts nothing off mid-wave: its samples fall to silence over about
// 5 ms and stay silent, and the channel is free soon after.
TEST_F(SdlMixerAudioTest, StopRampsTheMusicDownWithinFiveMillisecondsInsteadOfCutting) {
    const int frames = audio_.stopRampFrames();
    // Bounds of 3 and 6 ms leave room for rounding around 5 ms. At 44100 Hz they are 132 and 264
    // frames, with 5 ms at about 220.
    EXPECT_GE(frames, audio_.outputFrequency() * 3 / 1000);
    EXPECT_LE(frames, audio_.outputFrequency() * 6 / 1000);

    // A full-scale square wave through the ramp, in two pieces as the mixer hands them over.
    SdlMixerAudio::Ramp ramp{frames, frames, 2};
    // Twice the ramp's length in stereo, so the second half shows what happens after the ramp has
    // ended.
    std::vector<float> wave(static_cast<size_t>(frames) * 2 * 2);
    // i / 2 is the frame number, so both channels get the same sign and it flips from frame to
    // frame. The magnitude is 1 throughout, so after the ramp the absolute value of a sample is
    // the gain it was given.
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = (i / 2) % 2 ? 1.f : -1.f;
    // Dividing first keeps the count of samples even, so the cut falls between stereo frames. With
    // 220 frames this is 73 * 2 = 146 samples, about a third of the way down the ramp, and the
    // second call has to carry on from the position kept in ramp.
    const int firstPiece = frames / 3 * 2;
    SdlMixerAudio::ApplyRamp(ramp, wave.data(), firstPiece);
    SdlMixerAudio::ApplyRamp(ramp, wave.data() + firstPiece, static_cast<int>(wave.size()) - firstPiece);
    float previous = 1.f;
    for (size_t f = 0; f < wave.size() / 2; ++f) {
        const float level = std::fabs(wave[f * 2]);
        EXPECT_EQ(std::fabs(wave[f * 2 + 1]), level) << "both channels alike";
        EXPECT_LE(level, previous) << "frame " << f;
        // No step between two frames larger than a ramp step.
        EXPECT_LE(previous - level, 1.f / static_cast<float>(frames) + 1e-6f) << "frame " << f;
        previous = level;
        // The last frame of the ramp must already be silent: with 220 frames, that is index 219.
        if (f + 1 >= static_cast<size_t>(frames)) {
            EXPECT_EQ(level, 0.f) << "silent from the ramp's end on";
        }
    }

    AudioSource& music = Source("MusicSource", true);
    music.Play();
    Wait(0.05);
    music.Stop();
    // The game sees the source as stopped immediately, although its samples are still fading out.
    EXPECT_FALSE(audio_.sourcePlaying(music)) << "stopped for the game at once";
    Wait(0.2);
    AudioSource& next = Source("Next", true);
    next.Play();
    EXPECT_EQ(next.backendChannel, 0) << "the faded channel is free again";
}

// What the device is handed, through SDL's disk driver, which writes the mixed floats to a file
// at the real rate: sounds stacking up never pass -1 dBFS, and one sound alone passes the
// limiter untouched.
class SdlMixerAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ =
            (std::filesystem::temp_directory_path() / ("tolvane-mix-" + std::to_string(getpid()) + ".raw")).string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        std::string error;
        ASSERT_TRUE(audio_.Open(error)) << error;
        Engine::Settings settings;
        settings.audio = &audio_;
        engine_.emplace(settings);
        source_ = GameObject::Create("SoundSource")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        engine_.reset();
        audio_.Close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(path_);
    }
    // Closes the device and reads back the peak of everything it was handed.
    float PeakWritten() {
        // Kept in deepest_ while the device is still open, so that a test can check it after this
        // method has closed everything.
        deepest_ = audio_.limiter().deepestReduction();
        engine_.reset();
        // Closing first ends the writing, so the file is complete when it is read. TearDown closes
        // again, so Close has to accept a backend that is already closed.
        audio_.Close();
        std::vector<float> samples;
        if (FILE* f = std::fopen(path_.c_str(), "rb")) {
            // The file is raw samples with no header, so it can be read straight into floats. This
            // relies on the mixer's output being floats in the machine's own byte order.
            float buf[4096];
            size_t n = 0;
            while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0) samples.insert(samples.end(), buf, buf + n);
            std::fclose(f);
        }
        // An empty file would give a peak of 0 and pass for a quiet mix. 22050 samples are a
        // quarter of a second of stereo at 44100 Hz.
        EXPECT_GT(samples.size(), 44100u / 2) << "the driver wrote what it played";
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        return peak;
    }
    static AudioClipPtr Clip(const char* name) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->path = std::string(TOLVANE_ASSETS_DIR) + "/sounds/" + name + ".ogg";
        return c;
    }
    static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    std::string path_;
    SdlMixerAudio audio_;
    std::optional<Engine> engine_;
    AudioSource* source_ = nullptr;
    // The smallest gain the limiter applied: 1 means that it left the mix alone, and lower values
    // mean that it pressed harder.
    float deepest_ = 1;
};

// Decibels to amplitude: 10 to the power of -1/20 is about 0.8913.
constexpr float kMinus1dB = 0.8913f;

TEST_F(SdlMixerAudioOutputTest, SoundsStackingUpStayUnderMinusOneDecibel) {
    // A claim at its worst: the loudest clips, several of each, started together.
    for (const char* name : {"passedLevel", "rewarded", "unlock", "builtAtCenterBridge", "collectCoin", "button"})
        for (int i = 0; i < 3; ++i) source_->PlayOneShot(Clip(name));
    // Six clips three times over make 18 one-shots, started together so that their loud openings
    // overlap.
    Wait(0.8);
    const float peak = PeakWritten();
    EXPECT_LE(peak, kMinus1dB);
    // The lower bound is about 0.80. It catches a limiter that keeps under the ceiling by making
    // everything far too quiet.
    EXPECT_GT(peak, kMinus1dB * 0.9f) << "loud, pressed to the ceiling";
    EXPECT_LT(deepest_, 1.f) << "the limiter did the pressing";
}

TEST_F(SdlMixerAudioOutputTest, OneSoundAlonePassesTheLimiterUntouched) {
    source_->PlayOneShot(Clip("passedLevel"));
    Wait(0.9);
    const float peak = PeakWritten();
    // Silence would also leave the limiter idle, so the test first makes sure that something was
    // heard.
    EXPECT_GT(peak, 0.1f) << "it sounded";
    EXPECT_LE(peak, kMinus1dB);
    EXPECT_FLOAT_EQ(deepest_, 1.f) << "no gain change, so no pumping";
}

// Uses no fixture, because the fixtures' SetUp requires the device to open.
TEST(SdlMixerAudioOpen, NoDeviceFailsWithAMessage) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlMixerAudio audio;
    std::string error;
    EXPECT_FALSE(audio.Open(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(audio.isOpen());
    // The environment belongs to the whole test process, so the bad driver name must not stay
    // behind for later tests.
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
#endif
