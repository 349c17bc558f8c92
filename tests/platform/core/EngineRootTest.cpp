/*
 * Checks what the lifetime of an Engine bounds: one engine at a time, state that starts afresh in
 * the next one, scenes closed while the clock and store still stand, and settings applied at
 * construction. The tests put an Engine in a block, let its destructor run at the closing brace,
 * and then look at what is left from outside or from a second engine. Time, Input and Random work
 * on the current engine, so calling them without one ends the process.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"

using namespace platform;

namespace {

// Writes the frame it was destroyed in, so a test sees what its OnDestroy could still reach.
class Farewell : public Component {
public:
    void OnDestroy() override { Prefs::SetInt("goodbye", static_cast<int>(Time::frameCount())); }
};

// Runs one frame of a sixtieth of a second. The error text is dropped, so a caller learns only
// whether the frame succeeded.
bool Step() {
    std::string error;
    return Engine::Frame(1.0 / 60, false, error);
}

TEST(EngineRootDeathTest, SecondEngineWhileOneIsCurrentStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine first;
    EXPECT_DEATH({ Engine second; }, "an engine is running already");
}

TEST(EngineRootDeathTest, EngineStateWithoutAnEngineStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Time::frameCount(), "no engine is running");
    EXPECT_DEATH(Input::Press(), "no engine is running");
}

// Nothing of one engine reaches the next: time, input, random numbers, scenes, and handles.
TEST(EngineRootTest, NextEngineStartsAfresh) {
    Ref<GameObject> kept;
    uint64_t firstDraw = 0;
    uint32_t slot = 0, generation = 0;
    {
        Engine engine;
        // Drawn before the test does anything else, so the next engine's first draw can be held
        // against it.
        firstDraw = Random::NextBits();
        GameObject* go = GameObject::Create("Kept");
        kept = go;
        slot = go->HandleIndex();
        generation = go->HandleGeneration();
        Input::Press();
        Time::timeScale(0.5f);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Step());
        ASSERT_EQ(kept.get(), go);
    }
    EXPECT_FALSE(kept) << "no engine: every object is gone";

    Engine engine;
    // The same slot and generation as the object before, but another table.
    GameObject* successor = GameObject::Create("Successor");
    // Without the same slot and generation, the null handle below would show only a changed
    // generation, not that tables are told apart.
    ASSERT_EQ(successor->HandleIndex(), slot);
    ASSERT_EQ(successor->HandleGeneration(), generation);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Random::NextBits(), firstDraw);
    EXPECT_EQ(SceneManager::GetActiveScene().Find("Kept"), nullptr);
}

// The scenes close first, while what their OnDestroy calls (the clock, the settings store) stands.
TEST(EngineRootTest, ScenesCloseBeforeTheServicesTheyUse) {
    // Declared outside the block so that it outlives the engine and can be read after the
    // shutdown.
    SettingsStore store("");
    {
        Engine::Settings settings;
        settings.store = &store;
        Engine engine(settings);
        GameObject::Create("Leaving")->AddComponent<Farewell>();
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(Step());
        // Still unset after four frames, so the value read below must come from the engine's
        // destruction.
        EXPECT_FALSE(store.HasKey("goodbye"));
    }
    // Four frames ran, so OnDestroy read a frame count of 4; -1 would mean that the key was never
    // written.
    EXPECT_EQ(store.GetInt("goodbye", -1), 4);
}

TEST(EngineRootTest, SettingsSeedTheGeneratorAndPointAtTheContent) {
    uint64_t seeded = 0;
    {
        Engine engine;
        Random::InitState(42);
        seeded = Random::NextBits();
    }
    Engine::Settings settings;
    settings.seed = 42;
    settings.assets = "/nowhere";
    Engine engine(settings);
    EXPECT_EQ(Random::NextBits(), seeded);
    EXPECT_EQ(Content::Root(), "/nowhere");
    EXPECT_FALSE(Content::SceneExists("Ingame"));
}

}  // namespace
