#include <memory>

#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "screens/ScreensTestKit.h"

namespace {

// A load that is done when the test says so.
class PacedLoader : public SceneLoader {
public:
    // Static because AddComponent builds the loader without arguments. The test and the loader
    // share the one operation, so setting isDone here is seen at the loader's next check.
    static inline std::shared_ptr<platform::AsyncOperation> op;
    static inline std::string asked;

protected:
    std::shared_ptr<platform::AsyncOperation> BeginLoad(const std::string& sceneName) override {
        // Records the name after the loader has settled on it, so a fallback to Home shows up
        // here.
        asked = sceneName;
        return op;
    }
};

class SceneLoaderTest : public screenstest::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        views_ = MakeCanvas();
        text_ = views_->loadingViewControl->loadingTxt.get();
        // Every text the loading view is given, in order.
        platform::Text::onAnyChange = [](platform::Text& t) { texts.push_back(t.text()); };
        texts.clear();
        // A new operation each time, or one finished by an earlier test would end the next load at
        // once.
        PacedLoader::op = std::make_shared<platform::AsyncOperation>();
        Frame();
    }
    void StartLoader() { platform::GameObject::Create("SceneLoader")->AddComponent<PacedLoader>(); }

    static inline std::vector<std::string> texts;
    ViewManager* views_ = nullptr;
    platform::Text* text_ = nullptr;
};

TEST_F(SceneLoaderTest, ALoadDoneAtTheFirstCheckChangesNoText) {
    text_->SetText("");
    // Setting the text above is itself logged, so the log is emptied after it.
    texts.clear();
    PacedLoader::op->isDone = true;
    StartLoader();
    Frames(60);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(text_->text(), "");
}

TEST_F(SceneLoaderTest, ALoadOfFiveChecksShowsTheFiveTextsInOrderEveryTenthOfASecond) {
    text_->SetText("");
    texts.clear();
    StartLoader();
    // The first check runs as the scene starts; each further one 0.1 s (six frames) later.
    Frames(1);
    EXPECT_EQ(texts, std::vector<std::string>{"LOADING."});
    Frames(5);
    EXPECT_EQ(texts.size(), 1u);
    Frames(1);
    EXPECT_EQ(texts.size(), 2u);
    // Checks fall on frames 1, 7, 13, 19 and 25; 1 + 5 + 1 + 18 frames reach the fifth.
    Frames(18);
    ASSERT_EQ(texts.size(), 5u);
    PacedLoader::op->isDone = true;
    Frames(60);
    EXPECT_EQ(texts, (std::vector<std::string>{"LOADING.", "LOADING..", "LOADING...", "LOADING.", "LOADING.."}));
}

// The loading scene never stays: opened with no target, or one that is no scene of the game,
// it goes home.
TEST_F(SceneLoaderTest, AnEmptyOrUnknownTargetLoadsHome) {
    // Names are matched with their case, so "skin" is unknown. "Loading" is refused too, as it
    // would only load itself again.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Home"},        {"Nowhere", "Home"}, {"skin", "Home"},
        {"Loading", "Home"}, {"Skin", "Skin"},    {"Ingame", "Ingame"},
    };
    for (const auto& [target, loaded] : cases) {
        SCOPED_TRACE(target);
        SceneLoader::targetScene = target;
        // Emptied so that the answer of the case before cannot pass for this one.
        PacedLoader::asked.clear();
        StartLoader();
        Frame();
        EXPECT_EQ(PacedLoader::asked, loaded);
    }
}

TEST_F(SceneLoaderTest, TheLoadingSceneOpenedWithoutATargetEndsOnHome) {
    // The canvas from SetUp has to go, so that the view manager of the shipped scene takes its
    // place. From here on views_ and text_ must not be used.
    platform::Destroy(&views_->gameObject());
    ViewManager::Instance = nullptr;
    Frame();
    std::string error;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Loading", error)) << error;
    Frames(30);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), "Home");
    EXPECT_TRUE(ViewManager::Instance->HomeViewController()->gameObject().activeInHierarchy());
    EXPECT_FALSE(ViewManager::Instance->LoadingViewController()->gameObject().activeInHierarchy());
    EXPECT_EQ(SceneLoader::targetScene.get(), "");
}

TEST_F(SceneLoaderTest, SetBackgroundGivesTheLoadingViewItsPicture) {
    platform::GameObject* go = platform::GameObject::Create("Background", &views_->loadingViewControl->transform());
    go->AddComponent<platform::RectTransform>();
    views_->loadingViewControl->loadingImg = go->AddComponent<platform::Image>();
    const platform::Sprite* coin = platform::SpriteLibrary::Find("coin");
    // Without this, a missing sprite would equal a picture that was never set and the test would
    // pass for nothing.
    ASSERT_NE(coin, nullptr);
    SceneLoader::SetBackground(coin);
    EXPECT_EQ(views_->loadingViewControl->loadingImg->sprite, coin);
}

}  // namespace
