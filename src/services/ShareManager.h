#pragma once
#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Tolvane {
enum class IngameState : int32_t;
enum class PlayerState : int32_t;

// Sharing on the services object: a screenshot of the moment a level ends, the share sheet with
// it and a short text, and the prepared microblog and feed links. The addresses and the
// application id are set on the scene object; the defaults are neutral examples.
class ShareManager : public platform::Component {
public:
    std::string shareText = "Can you beat my score!!!";
    std::string shareSubject = "Share With";
    std::string appUrl = "https://store.example.com/apps/tolvane";
    std::string titterAddress = "https://microblog.example.com/intent/tweet";
    std::string textToDisplay = "Hey Guys! Check out my score: ";
    std::string tweetLanguage = "en";
    std::string feedDialogAddress = "https://social.example.com/dialog/feed";
    std::string fbAppID = "100000000000001";
    std::string caption = "Check out My New Score: ";
    std::string pictureUrl = "https://example.com/tolvane/picture.png";  // empty: the feed post has none
    std::string description =
        "Enjoy Fun, free games! Challenge yourself or share with friends. Fun and easy to use games.";

    static constexpr const char* kScreenshotName = "screenshot.png";

    const std::string& AppUrl() const { return appUrl; }
    // The last screenshot written whole in this process; empty until then.
    const std::string& ScreenshotPath() const { return screenshotPath_; }
    void ScreenshotPath(std::string path) { screenshotPath_ = std::move(path); }

    // Called when the car dies and when a level is completed: a picture of that frame once it
    // is drawn. Without a renderer (headless) there is nothing to take.
    void CreateScreenshot();
    platform::Routine CRTakeScreenshot();
    void ShareSheet();
    void TwitterShare();
    void FacebookShare();
    // The addresses the two links open.
    std::string TwitterShareUrl() const;
    std::string FacebookShareUrl() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(platform::TypeBuilder<ShareManager>& t);

private:
    void OnGameStateChanged(IngameState state);
    void OnPlayerStateChanged(PlayerState state);
    std::string screenshotPath_;
};

}  // namespace Tolvane
