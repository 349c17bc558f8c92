/*
 * Turns the end of a level into a PNG in the data folder and offers it for sharing, along with two
 * prefilled web links. While the component is enabled, a completed level or a death starts a
 * routine that captures the finished frame and, on success, records its path in screenshotPath_.
 * The share sheet reads that path later, so the two halves meet only in this member. The links
 * don't use the picture file: they are assembled from content strings, whose addresses the content
 * check vets.
 */
#include "services/ShareManager.h"

#include "platform/content/Reflect.h"
#include "platform/device/DataFolder.h"
#include "platform/device/DeviceLog.h"
#include "platform/device/PngFile.h"
#include "platform/device/ReplaceFile.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/UrlOpener.h"
#include "services/GameEnums.h"
#include "services/GameEvents.h"

namespace Tolvane {

using platform::UrlOpener;

// Each Add has its Remove in OnDisable, with the same method and object; one left behind would
// keep an event pointing at this component after it is gone.
void ShareManager::OnEnable() {
    Tolvane::GameEvents::GameStateChanged.Add<&ShareManager::OnGameStateChanged>(this);
    Tolvane::GameEvents::PlayerStateChanged.Add<&ShareManager::OnPlayerStateChanged>(this);
}

void ShareManager::OnDisable() {
    Tolvane::GameEvents::GameStateChanged.Remove<&ShareManager::OnGameStateChanged>(this);
    Tolvane::GameEvents::PlayerStateChanged.Remove<&ShareManager::OnPlayerStateChanged>(this);
}

void ShareManager::OnGameStateChanged(IngameState state) {
    if (state == IngameState::Ingame_CompletedLevel) CreateScreenshot();
}

void ShareManager::OnPlayerStateChanged(PlayerState state) {
    if (state == PlayerState::Player_Died) CreateScreenshot();
}

void ShareManager::CreateScreenshot() {
    if (!platform::ScreenCapture::Available()) return;
    StartCoroutine(CRTakeScreenshot());
}

platform::Routine ShareManager::CRTakeScreenshot() {
    // The state events arrive while the frame is still being worked on; waiting for its end puts
    // the finished picture into the capture.
    co_await platform::EndOfFrame{};
    const std::string path = platform::DataFolder::File(kScreenshotName);
    std::string error;
    platform::ScreenCapture::Image image;
    // A missing folder, a failed capture and a failed write all end at the log line below with
    // their reason in error. screenshotPath_ then keeps its earlier value, empty or not.
    if (path.empty()) {
        error = "no data folder";
    } else if (platform::ScreenCapture::Capture(image, error)) {
        // The path is shared only once a whole file stands there.
        const bool written = platform::ReplaceFile(
            path,
            [&image](const std::string& temp, std::string& why) {
                return platform::PngFile::Write(temp, image.width, image.height, image.rgb, why);
            },
            error);
        if (written) {
            screenshotPath_ = path;
            co_return;
        }
    }
    platform::DeviceLog::Write("screenshot not taken: " + error);
}

void ShareManager::ShareSheet() {
    platform::ShareRequest request;
    request.filePath = screenshotPath_;
    request.subject = shareSubject;
    request.text = shareText + " " + appUrl;
    platform::ShareSheet::Share(request);
}

std::string ShareManager::TwitterShareUrl() const {
    // Only the values are escaped: a raw "&" inside textToDisplay would end the text and start
    // another parameter.
    return titterAddress + "?text=" + UrlOpener::Escape(textToDisplay) + "&" +
           "lang=" + UrlOpener::Escape(tweetLanguage);
}

std::string ShareManager::FacebookShareUrl() const {
    std::string url = feedDialogAddress + "?app_id=" + UrlOpener::Escape(fbAppID);
    url += "&link=" + UrlOpener::Escape(appUrl);
    // An empty picture address drops the whole parameter instead of sending "picture=" with
    // nothing after it.
    if (!pictureUrl.empty()) url += "&picture=" + UrlOpener::Escape(pictureUrl);
    url += "&caption=" + UrlOpener::Escape(caption);
    url += "&description=" + UrlOpener::Escape(description);
    return url;
}

void ShareManager::TwitterShare() { UrlOpener::Open(TwitterShareUrl()); }

void ShareManager::FacebookShare() { UrlOpener::Open(FacebookShareUrl()); }

void ShareManager::Reflect(platform::TypeBuilder<ShareManager>& t) {
    t.Field("shareText", &ShareManager::shareText)
        .Field("shareSubject", &ShareManager::shareSubject)
        .Field("appUrl", &ShareManager::appUrl)
        .Field("titterAddress", &ShareManager::titterAddress)
        .Field("textToDisplay", &ShareManager::textToDisplay)
        .Field("tweetLanguage", &ShareManager::tweetLanguage)
        .Field("feedDialogAddress", &ShareManager::feedDialogAddress)
        .Field("fbAppID", &ShareManager::fbAppID)
        .Field("caption", &ShareManager::caption)
        .Field("pictureUrl", &ShareManager::pictureUrl)
        .Field("description", &ShareManager::description);
    t.Check([](const ShareManager& self, const platform::ContentCheck& c) {
        // Query strings are appended to these, so they end at their path.
        const std::pair<const char*, const std::string*> bases[] = {
            {"appUrl", &self.appUrl},
            {"titterAddress", &self.titterAddress},
            {"feedDialogAddress", &self.feedDialogAddress},
        };
        for (const auto& [field, value] : bases) {
            if (std::string why = UrlOpener::Refusal(*value); !why.empty()) c.Fail(field, why);
        }
        // appUrl is left out here because it is sent as a value and gets no query appended. For
        // the other two, a base ending in "?a=1" would yield "?a=1?text=...", with a second
        // question mark inside the first value.
        for (const auto& [field, value] : {bases[1], bases[2]})
            if (value->find_first_of("?#") != std::string::npos)
                c.Fail(field, "a query is added to it: none of its own");
        // Empty is valid here, since FacebookShareUrl leaves the picture out then.
        if (!self.pictureUrl.empty())
            if (std::string why = UrlOpener::Refusal(self.pictureUrl); !why.empty()) c.Fail("pictureUrl", why);
    });
}

TOLVANE_REGISTER_COMPONENT(ShareManager);

}  // namespace Tolvane
