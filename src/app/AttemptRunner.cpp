#include "app/AttemptRunner.h"

#include "level/IngameManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "screens/ViewManager.h"

namespace {
constexpr float kNextAttemptDelay = 1.f;
}  // namespace

AttemptRunner* AttemptRunner::Create(std::optional<int> levels) {
    platform::GameObject* go = platform::GameObject::Create("Attempts");
    platform::DontDestroyOnLoad(*go);
    auto* runner = go->AddComponent<AttemptRunner>();
    runner->levels = levels;
    return runner;
}

void AttemptRunner::OnEnable() { IngameManager::GameStateChanged.Add<&AttemptRunner::OnGameStateChanged>(this); }
void AttemptRunner::OnDisable() { IngameManager::GameStateChanged.Remove<&AttemptRunner::OnGameStateChanged>(this); }

void AttemptRunner::LateUpdate() {
    // After the frame's updates and routines, so the offer and its end share one frame.
    IngameManager* level = IngameManager::Instance.get();
    if (level && level->IngameState() == Tolvane::IngameState::Ingame_Revive) level->GameOver();
}

void AttemptRunner::OnGameStateChanged(Tolvane::IngameState state) {
    if (state != Tolvane::IngameState::Ingame_GameOver && state != Tolvane::IngameState::Ingame_CompletedLevel) return;
    ++levelsEnded_;
    if (levels && levelsEnded_ >= *levels) {
        platform::Application::Quit();
        return;
    }
    StartCoroutine(CRNextAttempt());
}

platform::Routine AttemptRunner::CRNextAttempt() {
    // By way of the loading screen, as every change of scene goes; content without the UI
    // reloads the level directly.
    if (ViewManager* views = ViewManager::Instance.get()) {
        views->LoadScene(ViewManager::kIngame, kNextAttemptDelay);
        co_return;
    }
    co_await platform::WaitSeconds{kNextAttemptDelay};
    platform::SceneManager::LoadScene(ViewManager::kIngame);
}
