#pragma once
// Shared by the services and skin tests: a fresh engine at a fixed step, an in-memory settings
// store, the real templates loaded, and the null audio backend recording.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "services/ServicesManager.h"
#include "support/GameFixture.h"

namespace servicestest {

class ServicesFixture : public gametest::GameFixture {
protected:
    // A copy of the "Services" template in the running scene, awake at once.
    static Tolvane::ServicesManager* PlaceServices() {
        platform::GameObject* proto = platform::Content::Template("Services");
        EXPECT_NE(proto, nullptr);
        if (!proto) return nullptr;
        platform::Instantiate(*proto);
        return Tolvane::ServicesManager::Instance.get();
    }

    static int CountCalls(platform::AudioCall::Op op, std::string_view channel, std::string_view clip = {}) {
        int n = 0;
        for (const auto& c : platform::NullAudio::calls())
            if (c.op == op && c.channel == channel && (clip.empty() || c.clip == clip)) ++n;
        return n;
    }
};

}  // namespace servicestest
