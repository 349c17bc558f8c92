/*
 * Checks what sharing hands to the outside: opened links, text on the clipboard and a screenshot
 * file. The null device records the links and the clipboard, and a fake screen source supplies
 * pictures of one grey level, so the grey read back from the file tells which capture it holds.
 * Requesting a screenshot does not take it at once; a frame has to run before the file and its
 * path exist. Files go to a scratch folder that the fixture sets as the data folder before it
 * places the services.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level/IngameManager.h"
#include "platform/device/DataFolder.h"
#include "platform/device/DeviceTestKit.h"
#include "platform/device/NullDevice.h"
#include "platform/device/PngFile.h"
#include "platform/device/ScreenCapture.h"
#include "platform/device/ShareSheet.h"
#include "player/PlayerController.h"
#include "services/GameEnums.h"
#include "services/GameEvents.h"
#include "services/ServicesTestKit.h"
#include "services/ShareManager.h"

namespace fs = std::filesystem;
using platform::NullDevice;
using platform::ScreenCapture;
using Tolvane::ShareManager;

namespace {

class ShareManagerTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        platform::DataFolder::Set(folder_.path().string());
        share_ = PlaceServices()->ShareManager();
        ASSERT_NE(share_, nullptr);
    }
    // The screen is a 4 x 2 picture of one grey level; `ok` false makes the capture fail.
    void ScreenShows(uint8_t grey, int width = 4, bool ok = true) {
        // Captures by value because the source is called in a later frame, after this function has
        // returned. It stays in place until the next call replaces it.
        ScreenCapture::SetSource([=](ScreenCapture::Image& out, std::string& error) {
            if (!ok) {
                error = "capture refused";
                return false;
            }
            out.width = width;
            out.height = 2;
            // Three bytes a pixel: 4 x 2 gives 24, and a width of 0 gives an empty buffer.
            out.rgb.assign(static_cast<size_t>(width) * 2 * 3, grey);
            return true;
        });
    }
    int GreyInFile() const {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        std::string error;
        // -1 lies outside the byte range, so an unreadable or empty picture can never match an
        // expected grey.
        if (!platform::PngFile::Read(Shot().string(), w, h, rgb, error) || rgb.empty()) return -1;
        return rgb[0];
    }
    fs::path Shot() const { return folder_.path() / "screenshot.png"; }
    size_t FilesInFolder() const {
        size_t n = 0;
        // Adds 1 for each regular file, so a leftover temporary file beside the screenshot would
        // make it 2.
        for (const auto& e : fs::directory_iterator(folder_.path())) n += e.is_regular_file();
        return n;
    }

    devicetest::ScratchFolder folder_;
    ShareManager* share_ = nullptr;
};

TEST_F(ShareManagerTest, BothLinksAreExactWithEveryQueryValueEscaped) {
    EXPECT_EQ(share_->TwitterShareUrl(),
              "https://microblog.example.com/intent/tweet?text=Hey%20Guys%21%20Check%20out%20my%20score%3A%20&lang=en");
    EXPECT_EQ(share_->FacebookShareUrl(),
              "https://social.example.com/dialog/feed?app_id=100000000000001"
              "&link=https%3A%2F%2Fstore.example.com%2Fapps%2Ftolvane"
              "&picture=https%3A%2F%2Fexample.com%2Ftolvane%2Fpicture.png"
              "&caption=Check%20out%20My%20New%20Score%3A%20"
              "&description=Enjoy%20Fun%2C%20free%20games%21%20Challenge%20yourself%20or%20share%20with%20friends."
              "%20Fun%20and%20easy%20to%20use%20games.");

    // An empty picture link drops its whole parameter, name included. The & and = inside the other
    // two values must be escaped, or they would end the value and begin another parameter: 12&34
    // becomes 12%2634, which is %26 followed by 34.
    share_->pictureUrl.clear();
    share_->tweetLanguage = "pt BR&x=1";
    share_->fbAppID = "12&34";
    EXPECT_EQ(share_->FacebookShareUrl(),
              "https://social.example.com/dialog/feed?app_id=12%2634"
              "&link=https%3A%2F%2Fstore.example.com%2Fapps%2Ftolvane"
              "&caption=Check%20out%20My%20New%20Score%3A%20"
              "&description=Enjoy%20Fun%2C%20free%20games%21%20Challenge%20yourself%20or%20share%20with%20friends."
              "%20Fun%20and%20easy%20to%20use%20games.");
    EXPECT_EQ(share_->FacebookShareUrl().find("picture"), std::string::npos);
    EXPECT_EQ(share_->TwitterShareUrl(),
              "https://microblog.example.com/intent/tweet?text=Hey%20Guys%21%20Check%20out%20my%20score%3A%20"
              "&lang=pt%20BR%26x%3D1");

    // The buttons open exactly these.
    share_->TwitterShare();
    share_->FacebookShare();
    ASSERT_EQ(NullDevice::Instance().openedUrls().size(), 2u);
    EXPECT_EQ(NullDevice::Instance().openedUrls()[0], share_->TwitterShareUrl());
    EXPECT_EQ(NullDevice::Instance().openedUrls()[1], share_->FacebookShareUrl());
}

TEST_F(ShareManagerTest, ShareSheetCopiesTextAndPictureAndRaisesTheToast) {
    std::vector<std::string> toasts;
    platform::ShareSheet::SetToastHook([&](const char* t) { toasts.emplace_back(t); });
    devicetest::LogLines log;

    share_->ShareSheet();  // no screenshot yet in this process
    EXPECT_EQ(NullDevice::Instance().GetClipboardText(),
              "Can you beat my score!!! https://store.example.com/apps/tolvane");
    // Having no screenshot yet is an ordinary state and logs nothing, unlike a recorded path whose
    // file has gone.
    EXPECT_TRUE(log.lines.empty()) << log.All();

    ScreenShows(200);
    share_->CreateScreenshot();
    Frame();
    ASSERT_EQ(share_->ScreenshotPath(), Shot().string());
    share_->ShareSheet();
    EXPECT_EQ(NullDevice::Instance().GetClipboardText(),
              "Can you beat my score!!! https://store.example.com/apps/tolvane\n" + Shot().string());

    fs::remove(Shot());  // named but gone: left out, said in the log
    share_->ShareSheet();
    EXPECT_EQ(NullDevice::Instance().GetClipboardText(),
              "Can you beat my score!!! https://store.example.com/apps/tolvane");
    // One line over all three shares, from the last; the toast is raised each time, with or
    // without a picture.
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_EQ(toasts, (std::vector<std::string>(3, "Copied to clipboard")));
}

TEST_F(ShareManagerTest, TwoScreenshotsInARowKeepTheLater) {
    ScreenShows(10);
    // Completing a level and the player's death both request a screenshot through the game events,
    // without a direct call to the manager.
    Tolvane::GameEvents::GameStateChanged.Invoke(Tolvane::IngameState::Ingame_CompletedLevel);
    EXPECT_FALSE(fs::exists(Shot())) << "taken once the frame is drawn";
    Frame();
    EXPECT_EQ(GreyInFile(), 10);
    ScreenShows(240);
    Tolvane::GameEvents::PlayerStateChanged.Invoke(Tolvane::PlayerState::Player_Died);
    Frame();
    EXPECT_EQ(GreyInFile(), 240);
    // Two in the same frame: both see that frame, the file holds it.
    ScreenShows(77);
    share_->CreateScreenshot();
    share_->CreateScreenshot();
    Frame();
    EXPECT_EQ(GreyInFile(), 77);
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file left";
    EXPECT_EQ(share_->ScreenshotPath(), Shot().string());
}

// The path is shared only once a whole picture stands there.
TEST_F(ShareManagerTest, AFailedScreenshotSetsNoPathAndKeepsTheEarlierFile) {
    devicetest::LogLines log;
    struct Case {
        const char* name;
        bool captureOk;
        int width;  // 0: an empty picture the encoder refuses
        bool folderExists;
    };
    // Each row breaks a different stage: reading the screen, encoding, writing to a folder that
    // does not exist. All three must end alike, with an empty path, no file and one log line.
    const Case cases[] = {
        {"capture fails", false, 4, true},
        {"encoder refuses", true, 0, true},
        {"folder is missing", true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is emptied first, so whatever stands in it after the frame was put there by
        // this attempt.
        share_->ScreenshotPath("");
        platform::DataFolder::Set(c.folderExists ? folder_.path().string() : (folder_.path() / "gone").string());
        ScreenShows(90, c.width, c.captureOk);
        share_->CreateScreenshot();
        Frame();
        EXPECT_EQ(share_->ScreenshotPath(), "");
        EXPECT_FALSE(fs::exists(Shot()));
    }
    EXPECT_EQ(log.lines.size(), 3u) << log.All();

    platform::DataFolder::Set(folder_.path().string());
    ScreenShows(33);
    share_->CreateScreenshot();
    Frame();
    ASSERT_EQ(GreyInFile(), 33);
    ScreenShows(99, 0);  // this write fails: the earlier picture stays whole
    share_->CreateScreenshot();
    Frame();
    // With 33 already on disk, a write that emptied the file before encoding would make GreyInFile
    // return -1 here.
    EXPECT_EQ(GreyInFile(), 33);
    EXPECT_EQ(FilesInFolder(), 1u);
}

// No screen source is set here, which counts as nothing to capture rather than as a failure; a
// source that refuses does log, as the test above shows.
TEST_F(ShareManagerTest, WithoutARendererNothingIsTakenOrLogged) {
    devicetest::LogLines log;
    share_->CreateScreenshot();
    Frames(2);
    EXPECT_EQ(share_->ScreenshotPath(), "");
    EXPECT_FALSE(fs::exists(Shot()));
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

}  // namespace
