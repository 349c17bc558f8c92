#pragma once
// A canvas built in code with the view manager and its four views, each view logging when it
// is activated and deactivated; and the shipped scenes for the tests that change scene.
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/HomeViewController.h"
#include "screens/IngameViewController.h"
#include "screens/LoadingViewController.h"
#include "screens/SceneLoader.h"
#include "screens/SkinViewController.h"
#include "screens/ViewManager.h"
#include "support/GameFixture.h"

namespace screenstest {

inline std::vector<std::string> activity;

class ActivityLog : public platform::Component {
public:
    void OnEnable() override { activity.push_back(gameObject().name + "+"); }
    void OnDisable() override { activity.push_back(gameObject().name + "-"); }
};

class ScreensFixture : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Content::InstallSceneBuilder();
        activity.clear();
    }

    // The canvas with its view manager first, as in content.
    ViewManager* MakeCanvas() {
        platform::GameObject* canvas = platform::GameObject::Create("Canvas");
        ViewManager* views = canvas->AddComponent<ViewManager>();
        canvas->AddComponent<platform::RectTransform>();
        canvas->AddComponent<platform::Canvas>();
        views->homeViewControl = View<HomeViewController>(*canvas, "HomeView");
        views->loadingViewControl = View<LoadingViewController>(*canvas, "LoadingView");
        views->ingameViewControl = View<IngameViewController>(*canvas, "IngameView");
        views->skinViewControl = View<SkinViewController>(*canvas, "SkinView");
        platform::GameObject* text =
            platform::GameObject::Create("LoadingText", &views->loadingViewControl->transform());
        text->AddComponent<platform::RectTransform>();
        views->loadingViewControl->loadingTxt = text->AddComponent<platform::Text>();
        return views;
    }

    // A rectangle under `parent` (the canvas by default) at `position`.
    static platform::RectTransform* Rect(platform::Transform& parent, platform::Vector2 position) {
        platform::GameObject* go = platform::GameObject::Create("Rect", &parent);
        auto* rect = go->AddComponent<platform::RectTransform>();
        rect->anchoredPosition = position;
        return rect;
    }

private:
    template <class T>
    static T* View(platform::GameObject& canvas, const char* name) {
        platform::GameObject* go = platform::GameObject::Create(name, &canvas.transform());
        go->AddComponent<platform::RectTransform>();
        go->AddComponent<ActivityLog>();
        return go->AddComponent<T>();
    }
};

}  // namespace screenstest
