#pragma once
// Shared by the UI tests: a scene built from a JSON text and made live, a screen size, and
// pointer gestures driven through Input frame by frame, as a player's finger would.
#include <gtest/gtest.h>

#include <string>

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/CoreTestKit.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace uitest {

class UiTest : public coretest::EngineTest {
protected:
    void SetUp() override {
        coretest::EngineTest::SetUp();
        platform::Engine::hooks().pollInput = [] { platform::Input::BeginFrame(); };
    }
    void TearDown() override { coretest::EngineTest::TearDown(); }

    // Makes `objects` (a JSON list) the live scene and runs one frame.
    void Load(const std::string& objects) {
        text_ = std::string(R"({"objects": )") + objects + "}";
        platform::SceneManager::SetBuilder(
            [this](const std::string&, platform::Scene& into, int&, int, bool& finished, std::string& error) {
                try {
                    platform::Content::BuildFromText("scenes/Ui.json", text_, into);
                } catch (const platform::ContentError& e) {
                    error = e.what();
                    return false;
                }
                finished = true;
                return true;
            });
        std::string error;
        ASSERT_TRUE(platform::SceneManager::LoadNow("Ui", error)) << error;
        Frame();
    }

    static platform::GameObject* Find(const std::string& path) {
        return platform::SceneManager::GetActiveScene().Find(path);
    }
    static platform::RectTransform* Rect(const std::string& path) {
        platform::GameObject* go = Find(path);
        return go ? go->GetComponent<platform::RectTransform>() : nullptr;
    }

    // Pointer gestures, one frame per step.
    static void Press(platform::Vector2 p) {
        platform::Input::Move(p);
        platform::Input::Press();
        Frame();
    }
    static void MoveTo(platform::Vector2 p) {
        platform::Input::Move(p);
        Frame();
    }
    static void Release(platform::Vector2 p) {
        platform::Input::Move(p);
        platform::Input::Release();
        Frame();
    }
    static void Tap(platform::Vector2 p) {
        Press(p);
        Release(p);
    }

private:
    std::string text_;
};

}  // namespace uitest
