#pragma once
// The common ground of the game's tests: a fresh engine at a fixed 1/60 s step, an in-memory
// settings store, the shipped templates, and the null audio backend recording what it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/content/Content.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace gametest {

class GameFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60;

    void SetUp() override {
        store_ = std::make_unique<platform::SettingsStore>("");
        platform::Engine::Settings settings;
        settings.store = store_.get();
        engine_.emplace(settings);
        platform::Content::LoadTemplates();
        platform::NullAudio::recording(true);
    }
    void TearDown() override {
        engine_.reset();
        store_.reset();
    }

    static void Frame(double seconds = kStep) {
        std::string error;
        ASSERT_TRUE(platform::Engine::Frame(seconds, false, error)) << error;
    }
    static void Frames(int n, double seconds = kStep) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }

    std::unique_ptr<platform::SettingsStore> store_;  // outlives the engine, as the app's does
    std::optional<platform::Engine> engine_;
};

}  // namespace gametest
