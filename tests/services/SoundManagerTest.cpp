/*
 * Drives the sound service against a recording audio backend and checks what reaches it. A test
 * gets the service from Sound(), acts on it, then compares the recorded calls, the state of the
 * source and the stored switches, or the trace. Fades move on with the fixture's frames, so the
 * expected volumes are worked out in frames of 1/60 s. A stored switch that is to count at start
 * has to be written before Sound() is called.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"
#include "services/ServicesTestKit.h"

using platform::AudioCall;
using platform::NullAudio;
using platform::Prefs;
using Tolvane::SoundManager;

namespace {

class SoundManagerTest : public servicestest::ServicesFixture {
protected:
    // Null when the services could not be placed, so the tests assert on the result before they
    // use it.
    SoundManager* Sound() {
        Tolvane::ServicesManager* services = PlaceServices();
        return services ? services->SoundManager() : nullptr;
    }
    // Reads the whole call list in recorded order, so changes made before the part under test
    // count too unless the list was cleared.
    static std::vector<float> MusicVolumeChanges() {
        std::vector<float> v;
        for (const auto& c : NullAudio::calls())
            if (c.op == AudioCall::Op::Changed && c.channel == "MusicSource") v.push_back(c.volume);
        return v;
    }
};

// Member pointers let one test body run for both switches. The three pointers of a row must belong
// to its key, or the test would toggle one switch and read the other.
struct Switch {
    const char* key;
    bool (SoundManager::*isOff)() const;
    void (SoundManager::*toggle)();
    platform::Ref<platform::AudioSource> SoundManager::*source;
};
const Switch kSwitches[] = {
    {"SOUND_KEY", &SoundManager::IsSoundOff, &SoundManager::ToggleSound, &SoundManager::soundSource},
    {"MUSIC_KEY", &SoundManager::IsMusicOff, &SoundManager::ToggleMusic, &SoundManager::musicSource},
};

TEST_F(SoundManagerTest, SwitchesAreStoredAtStartAndToggleTheirSourcesMute) {
    struct Case {
        const char* name;
        int stored;  // -1: key absent (fresh install)
        // Value under the key once the service has started: an absent key is written as 1, a
        // present one is kept as it is, even 2.
        int afterStart;
        // One toggle is made per entry, and the entry is the value stored after it. From 2 the
        // first toggle gives 0 and the second 1, so the odd value does not come back.
        std::vector<int> afterToggles;
    };
    const Case cases[] = {
        {"fresh install", -1, 1, {0, 1}},
        {"off", 0, 0, {1, 0}},
        {"any other value counts as on", 2, 2, {0, 1}},
    };
    for (const Switch& sw : kSwitches) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sw.key) + ": " + c.name);
            // gtest runs this pair around the whole test, not around a case, so it is repeated by
            // hand to give the case a new fixture. The calls stay balanced: gtest's own TearDown
            // matches the last SetUp.
            TearDown();
            SetUp();
            // Has to come before Sound(), because the mute state checked below is set from this
            // value at start.
            if (c.stored >= 0) Prefs::SetInt(sw.key, c.stored);
            SoundManager* sound = Sound();
            ASSERT_NE(sound, nullptr);
            // Both keys exist after the first start, whatever this switch held.
            EXPECT_TRUE(Prefs::HasKey("SOUND_KEY"));
            EXPECT_TRUE(Prefs::HasKey("MUSIC_KEY"));
            EXPECT_EQ(Prefs::GetInt(sw.key, -1), c.afterStart);
            EXPECT_EQ((sound->*sw.isOff)(), c.afterStart == 0);
            EXPECT_EQ(((sound->*sw.source).get())->mute(), c.afterStart == 0);
            for (int expected : c.afterToggles) {
                (sound->*sw.toggle)();
                EXPECT_EQ(Prefs::GetInt(sw.key, -1), expected);
                EXPECT_EQ((sound->*sw.isOff)(), expected == 0);
                EXPECT_EQ(((sound->*sw.source).get())->mute(), expected == 0);
            }
        }
    }
}

TEST_F(SoundManagerTest, EffectsOverlapOnTheEffectsSourceAndPlaySilentlyWhenOff) {
    SoundManager* sound = Sound();
    ASSERT_NE(sound, nullptr);
    sound->PlayOneSound(sound->collectCoin);
    sound->PlayOneSound(sound->collectCoin);
    sound->ToggleSound();
    sound->PlayOneSound(sound->tick);
    sound->PlayOneSound(Tolvane::SoundClip{});  // an unset clip plays nothing

    // These point into the recorded list, so it must not be cleared or added to before the last
    // check.
    std::vector<const AudioCall*> shots;
    for (const auto& c : NullAudio::calls())
        if (c.op == AudioCall::Op::OneShot) shots.push_back(&c);
    // Four requests leave three records: the muted shot is still recorded, the unset clip is not.
    // This is an assert because the indexes below need all three.
    ASSERT_EQ(shots.size(), 3u);
    for (const AudioCall* c : shots) EXPECT_EQ(c->channel, "SoundSource");
    EXPECT_EQ(shots[0]->clip, "collectCoin");
    EXPECT_FALSE(shots[1]->mute);
    EXPECT_EQ(shots[2]->clip, "tick");
    EXPECT_TRUE(shots[2]->mute);
    EXPECT_EQ(CountCalls(AudioCall::Op::Play, "MusicSource"), 0);
}

TEST_F(SoundManagerTest, MusicFadesInToAThirdOfFullAndOutToSilence) {
    SoundManager* sound = Sound();
    ASSERT_NE(sound, nullptr);
    platform::AudioSource* music = sound->musicSource.get();
    Frame();  // the fade's first step runs at once with the last frame's time

    sound->PlayMusic(sound->background_3, 2.0f);
    ASSERT_EQ(CountCalls(AudioCall::Op::Play, "MusicSource", "background_3"), 1);
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    // PlayMusic has already made the first of 120 steps (2 s at 60 frames a second): 0.3 / 120 =
    // 0.0025.
    EXPECT_NEAR(music->volume(), 0.3f / 120, 1e-6);
    Frames(59);  // 1 s of fade
    EXPECT_NEAR(music->volume(), 0.15f, 1e-5);
    // Step 60 is done, so 60 more reach the top and two are to spare. The exact comparison then
    // holds because the fade ends on its target, not on a rounded sum.
    Frames(62);
    EXPECT_EQ(music->volume(), 0.3f);
    std::vector<float> ramp = MusicVolumeChanges();
    ASSERT_GE(ramp.size(), 120u);
    // Strictly rising, so neither a dip nor two recorded changes with the same volume would pass.
    for (size_t i = 1; i < ramp.size(); ++i) EXPECT_GT(ramp[i], ramp[i - 1]);

    sound->PauseMusic();
    sound->ResumeMusic();
    EXPECT_EQ(CountCalls(AudioCall::Op::Pause, "MusicSource"), 1);
    EXPECT_EQ(CountCalls(AudioCall::Op::UnPause, "MusicSource"), 1);

    sound->StopMusic(1.0f);
    EXPECT_EQ(CountCalls(AudioCall::Op::Stop, "MusicSource"), 1);
    EXPECT_FALSE(music->isPlaying());  // silent at once
    // The source stops at once while the volume still fades over 60 steps. The first step is
    // already made, leaving 0.3 * 59/60 = 0.295.
    EXPECT_NEAR(music->volume(), 0.3f * (1 - 1.f / 60), 1e-6);
    // With the first step this makes 30 of 60, half of 0.3.
    Frames(29);
    EXPECT_NEAR(music->volume(), 0.15f, 1e-5);
    Frames(30);
    EXPECT_NEAR(music->volume(), 0.f, 1e-6);
    Frames(2);
    EXPECT_EQ(music->volume(), 0.f);

    // The next level's music starts from silence again.
    NullAudio::calls().clear();
    sound->PlayMusic(sound->background_1, 2.0f);
    ASSERT_EQ(CountCalls(AudioCall::Op::Play, "MusicSource", "background_1"), 1);
    for (const auto& c : NullAudio::calls()) {
        // The volume has to be read from the Play record: by the time PlayMusic returns, the first
        // fade step has already raised the source above 0.
        if (c.op == AudioCall::Op::Play) {
            EXPECT_EQ(c.volume, 0.f);
        }
    }
}

TEST_F(SoundManagerTest, WithMusicOffALevelStaysSilentUntilTheNextPlayAfterSwitchingOn) {
    Prefs::SetInt("MUSIC_KEY", 0);
    SoundManager* sound = Sound();
    ASSERT_NE(sound, nullptr);
    sound->PlayMusic(sound->background_1, 2.0f);
    Frames(10);
    EXPECT_FALSE(sound->musicSource->isPlaying());
    EXPECT_EQ(sound->musicSource->volume(), 0.f);  // no fade ran either
    EXPECT_EQ(CountCalls(AudioCall::Op::Play, "MusicSource"), 0);

    // Switching on does not bring back the earlier request; music needs a new PlayMusic.
    sound->ToggleMusic();
    EXPECT_FALSE(sound->musicSource->isPlaying());
    sound->PlayMusic(sound->background_1, 2.0f);
    EXPECT_TRUE(sound->musicSource->isPlaying());
    EXPECT_FALSE(sound->musicSource->mute());
}

// What was played, in the trace: one line per one-shot and per music action, with the clip.
TEST_F(SoundManagerTest, TraceNamesEachOneShotAndEachMusicAction) {
    SoundManager* sound = Sound();
    ASSERT_NE(sound, nullptr);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Enabled after the service has started, so the lines come from the calls below.
    platform::Trace::Enable(true, out);
    sound->PlayOneSound(sound->collectCoin);
    sound->ToggleSound();  // muted: still played, silently
    sound->PlayOneSound(sound->builtBridge);
    sound->PlayOneSound(Tolvane::SoundClip{});  // no sound data: nothing played
    sound->PlayMusic(sound->background_2, 2.f);
    sound->PauseMusic();
    sound->ResumeMusic();
    sound->StopMusic(1.f);
    // Written straight to the store, without ToggleMusic, so the next call shows that PlayMusic
    // goes by the stored value at that moment.
    Prefs::SetInt("MUSIC_KEY", 0);
    sound->PlayMusic(sound->background_3, 2.f);  // music off: nothing starts
    platform::Trace::Enable(false);

    std::vector<std::string> lines;
    // The stream was just written to, and C requires a reposition before it may be read.
    std::rewind(out);
    char line[512];
    // Takes one JSON object per line. A line of 512 characters or more would arrive in pieces and
    // fail to parse.
    while (std::fgets(line, sizeof line, out)) {
        const nlohmann::json j = nlohmann::json::parse(line);
        std::string text = j.at("event").get<std::string>();
        // One-shots carry no action, which gives "sound collectCoin" beside "music play
        // background_2".
        if (j.contains("action")) text += " " + j.at("action").get<std::string>();
        lines.push_back(text + " " + j.at("clip").get<std::string>());
    }
    std::fclose(out);
    const std::vector<std::string> expected = {"sound collectCoin",         "sound builtBridge",
                                               "music play background_2",   "music pause background_2",
                                               "music resume background_2", "music stop background_2"};
    // Compares order and count as well, so a line for the unset clip or for background_3 would
    // fail here.
    EXPECT_EQ(lines, expected);
}

}  // namespace
