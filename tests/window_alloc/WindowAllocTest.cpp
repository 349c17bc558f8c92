// The game played in a window as a player plays it, through the home screen, the daily reward
// and the picker, into levels with falls, revives and end screens, drawn by the GL renderer with
// its UI pass and glyphs. A level may allocate while its scene loads and in its first frame; from
// its second frame on nothing, but in the frames where the ad policy asks a network for a new
// unit. Every operator new of this binary is counted but the GL driver's own (software GL
// compiles its shader variants with a C++ compiler when a new drawing state first comes up).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alloc/CountingNew.h"
#include "app/Autoplayer.h"
#include "platform/ads/AdNetworks.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/gles3/GlesRenderer.h"
#include "platform/store/SettingsStore.h"
#include "window/WindowTestKit.h"

namespace {

bool InTheGlDriver() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fname &&
            (std::strstr(info.dli_fname, "/dri/") || std::strstr(info.dli_fname, "libLLVM")))
            return true;
    }
    return false;
}

int AdRequests() { return platform::AdNetworks::Admob().requests() + platform::AdNetworks::Placement().requests(); }

TEST(WindowAllocTest, PlayingThroughTheScreensAllocatesNothingAfterEachScenesFirstFrame) {
    TOLVANE_SKIP_WITHOUT_DISPLAY();
    platform::SdlWindow window;
    platform::SdlWindow::Settings ws = windowtest::SmallWindow();
    ws.width = 540;  // the texts at the sizes a phone draws them
    ws.height = 960;
    std::string error;
    ASSERT_EQ(window.Open(ws, error), platform::SdlWindow::OpenResult::Ok) << error;
    platform::GlesRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    {
        platform::SettingsStore store("");
        platform::Engine::Settings settings;
        settings.store = &store;
        settings.seed = 5;
        settings.now = platform::LocalDateTime{2026, 3, 7, 9, 0, 0, 0};
        platform::Engine engine(settings);
        platform::Content::LoadTemplates();
        platform::Content::InstallSceneBuilder();
        ASSERT_TRUE(platform::SceneManager::LoadNow("Home", error)) << error;

        // Random roads land, fall and overshoot; falls are offered revives.
        constexpr int kLevels = 4;
        Autoplayer player(Autoplayer::Mode::Random, 5, kLevels);
        int width = 0, height = 0;
        window.drawableSize(width, height);
        bool loaded = false;
        platform::Engine::hooks().pollInput = [&player] {
            player.Feed();
            platform::Input::BeginFrame();
        };
        platform::Engine::hooks().draw = [&] { renderer.Draw(width, height); };
        platform::Engine::hooks().sceneActivated = [&loaded](const platform::Scene&) { loaded = true; };
        backtrace(alloccount::traceBuf, 1);  // loads what backtrace needs before anything is counted
        alloccount::foreign = InTheGlDriver;

        int sceneFrame = 0, levelFrames = 0;
        long total = 0;
        for (int frame = 0; frame < 60 * 60 * 10 && !platform::Application::quitRequested(); ++frame) {
            const int adRequests = AdRequests();
            alloccount::allocations = 0;
            alloccount::counting = sceneFrame >= 1;
            loaded = false;
            window.PollEvents();
            ASSERT_TRUE(platform::Engine::Frame(1.0 / 60, false, error)) << error;
            window.Swap();
            alloccount::counting = false;
            ++sceneFrame;
            if (loaded) sceneFrame = 0;  // the next scene starts in the next frame
            // Home and the loading screen build and ready what the levels show; a level's own
            // screens (the revive offer, the end of a level, the ad panel) are counted with it.
            if (loaded || AdRequests() != adRequests || sceneFrame <= 1 ||
                platform::SceneManager::GetActiveScene().name() != "Ingame")
                continue;
            ++levelFrames;
            if (alloccount::allocations > 0) {
                ADD_FAILURE() << alloccount::allocations << " allocations in frame " << platform::Time::frameCount()
                              << " of " << platform::SceneManager::GetActiveScene().name() << "; the first from:";
                backtrace_symbols_fd(alloccount::traceBuf, alloccount::traceDepth, 2);
                total += alloccount::allocations;
            }
        }
        EXPECT_TRUE(platform::Application::quitRequested())
            << "the player did not get through " << kLevels << " levels";
        EXPECT_EQ(player.LevelsEnded(), kLevels);
        EXPECT_GT(levelFrames, 1000);
        EXPECT_EQ(total, 0);
        alloccount::foreign = nullptr;
    }
    renderer.Shutdown();
    window.Close();
}

}  // namespace
