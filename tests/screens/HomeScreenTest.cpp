/*
 * Drives the home scene frame by frame and reads the results back from its view objects, the
 * key-value store, the coin wallet and the recorded audio calls. The tests set stored values or
 * the static pillar surface first and load the scene afterwards, so they see what the screen makes
 * of that state as it comes up. They then call button handlers directly, or send a pointer tap
 * through the UI, and let frames pass until delays and slides have run. The last test leaves the
 * scene aside and feeds edited template files to the content loader, to pin which environment
 * names it refuses.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "level/IngameManager.h"
#include "level/PillarController.h"
#include "platform/content/ContentError.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "screens/DailyRewardViewController.h"
#include "screens/EnvironmentViewController.h"
#include "screens/HomeManager.h"
#include "screens/ScreensTestKit.h"
#include "services/AdManager.h"
#include "services/ServicesManager.h"

namespace {

using platform::Prefs;

class HomeScreenTest : public screenstest::ScreensFixture {
protected:
    // Loads the scene at once and runs one frame before handing out the view. A failed load is
    // recorded without ending the test, since a function that returns a value cannot use ASSERT;
    // the null result is what callers check.
    HomeViewController* OpenHome() {
        std::string error;
        EXPECT_TRUE(platform::SceneManager::LoadNow("Home", error)) << error;
        Frame();
        return ViewManager::Instance ? ViewManager::Instance->HomeViewController() : nullptr;
    }
    static void NoVideos() { Tolvane::ServicesManager::Ads()->listRewardedAdType.clear(); }
    // Searches by environmentName, the name that also keys the store, and not by the object's
    // name: the cell found here as GLACIER is the object EnvIce. Gives null when no cell matches.
    static EnvironmentItemController* Cell(HomeViewController& home, const std::string& name) {
        for (const auto& ref : home.environmentViewControl->listEnvironmentItem)
            if (ref->environmentName == name) return ref.get();
        return nullptr;
    }
    // Adding 0.5 rounds to the nearest whole frame at 60 frames a second. Without it a product
    // just under a whole number would lose a frame to the cast; 0.4 s gives 24 frames.
    static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(HomeScreenTest, LevelTextAndToggleFacesFollowTheStore) {
    struct Case {
        int level, sound, music;  // -1: never written
        const char* text;
    };
    const Case cases[] = {{-1, -1, -1, "LEVEL: 1"}, {7, 0, 1, "LEVEL: 7"}, {3, 1, 0, "LEVEL: 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Runs the fixture's teardown and setup by hand, so each row begins as a separate test
        // would, free of what the previous row stored or toggled.
        TearDown();
        SetUp();
        if (c.level >= 0) Prefs::SetInt("TOLVANE_SAVED_LEVEL", c.level);
        if (c.sound >= 0) Prefs::SetInt("SOUND_KEY", c.sound);
        if (c.music >= 0) Prefs::SetInt("MUSIC_KEY", c.music);
        HomeViewController* home = OpenHome();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->currentLevelTxt->text(), c.text);
        // Only a stored 0 means off. A key that was never written (-1 in the table) counts as on,
        // so the first row expects both on faces.
        const bool soundOff = c.sound == 0, musicOff = c.music == 0;
        EXPECT_EQ(home->soundOffBtn->activeSelf(), soundOff);
        EXPECT_EQ(home->soundOnBtn->activeSelf(), !soundOff);
        EXPECT_EQ(home->musicOffBtn->activeSelf(), musicOff);
        EXPECT_EQ(home->musicOnBtn->activeSelf(), !musicOff);
        home->ToggleSound();
        EXPECT_EQ(home->soundOffBtn->activeSelf(), !soundOff);
        EXPECT_EQ(home->soundOnBtn->activeSelf(), soundOff);
    }
}

TEST_F(HomeScreenTest, WarningMarkerCases) {
    // A video ready: shown half a second after the screen comes up, not before.
    HomeViewController* home = OpenHome();
    ASSERT_NE(home, nullptr);
    // Together with the wait below this brackets the half second: 24 frames fall short of its 30,
    // and 12 more go past it.
    Seconds(0.4);
    EXPECT_FALSE(home->warning->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(home->warning->activeSelf());
    // Opening the daily reward always hides it at the end of the routine.
    home->RewardBtn();
    Seconds(1.5);
    EXPECT_TRUE(home->dailyRewardViewControl->gameObject().activeInHierarchy());
    EXPECT_FALSE(home->warning->activeSelf());
    // No video, the panel closed: hidden although a day could be claimed.
    NoVideos();
    // Shows that a day really is claimable, so the hidden marker below comes from the closed panel
    // and not from there being nothing to claim.
    EXPECT_TRUE(home->dailyRewardViewControl->IsRewardAvailable());
    home->dailyRewardViewControl->CloseBtn();
    Seconds(0.6);
    EXPECT_FALSE(home->warning->activeSelf());
    // No video, the panel open with a claimable day: shown.
    home->dailyRewardViewControl->gameObject().SetActive(true);
    // The panel was activated directly because going through RewardBtn would run the routine that
    // hides the marker at its end. The check is then called by hand, so its result can be read
    // without waiting for the delay.
    home->CheckAndEnableWarning();
    EXPECT_TRUE(home->warning->activeSelf());
}

TEST_F(HomeScreenTest, SettingsPanelRestsAtMinus700AndStaysActive) {
    HomeViewController* home = OpenHome();
    ASSERT_NE(home, nullptr);
    platform::RectTransform* panel = home->settingBtnsViewTrans.get();
    home->SettingBtn();
    Seconds(1.7);
    EXPECT_NEAR(panel->anchoredPosition.x, 0, 1e-3);
    home->CloseSettingViewBtn();
    // No frame runs between the close and this check, so the panel must jump to its resting place
    // within the call. The second that follows shows that no leftover slide moves it away again.
    EXPECT_EQ(panel->anchoredPosition.x, -700);
    Seconds(1);
    EXPECT_EQ(panel->anchoredPosition.x, -700);
    // The closed panel is parked at -700, not deactivated; the next opening slides it in from
    // there.
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());
    home->SettingBtn();
    Seconds(1.15);  // the slide has begun from where the panel rests
    EXPECT_GT(panel->anchoredPosition.x, -700);
    EXPECT_LT(panel->anchoredPosition.x, 0);
    Seconds(0.6);
    EXPECT_NEAR(panel->anchoredPosition.x, 0, 1e-3);
}

TEST_F(HomeScreenTest, TheHomePillarIsTheMediumOneOfTheSurfaceInUse) {
    for (auto [surface, pillar] : {std::pair{Tolvane::PillarSurfaceType::GRASS, "PillarGrassMedium"},
                                   std::pair{Tolvane::PillarSurfaceType::ICE, "PillarIceMedium"}}) {
        SCOPED_TRACE(pillar);
        // Set before the scene loads, so the pillar on show must follow the surface in force as
        // the scene comes up.
        IngameManager::SetPillarSurfaceType(surface);
        OpenHome();
        const auto* manager = platform::SceneManager::GetActiveScene().Find("Home")->GetComponent<HomeManager>();
        const auto* source = platform::Content::Template(pillar)->GetComponent<PillarController>();
        // Compares with the pillar template's own mesh and material, so a changed template needs
        // no change here.
        EXPECT_EQ(manager->mediumPillarMeshFilter->mesh, source->meshRenderer->mesh);
        EXPECT_EQ(manager->mediumPillarMeshRender->sharedMaterial, source->meshRenderer->sharedMaterial);
    }
    // The surface is never stored: a new run starts on GRASS, unlocks kept.
    EXPECT_FALSE(Prefs::HasKey("GRASS"));
    for (const char* key : {"GRASSLAND", "GLACIER"}) EXPECT_FALSE(Prefs::HasKey(key));
}

TEST_F(HomeScreenTest, PickerCellsFreeAffordableAndUnlocked) {
    HomeViewController* home = OpenHome();
    ASSERT_NE(home, nullptr);
    Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    // One coin below the price of 500; the later balance of exactly 500 tests the other side,
    // where equality is enough to buy.
    wallet->SetTotalCoins(499);
    ViewManager::Show(home->environmentViewControl.get());
    Frame();
    EnvironmentItemController* free = Cell(*home, "GRASSLAND");
    EnvironmentItemController* ice = Cell(*home, "GLACIER");
    ASSERT_TRUE(free && ice);
    ASSERT_EQ(ice->unlockPrice, 500);
    EXPECT_FALSE(free->lockView);  // no lock at all, no key written
    EXPECT_FALSE(Prefs::HasKey("GRASSLAND"));
    EXPECT_TRUE(ice->lockView->activeSelf());
    EXPECT_FALSE(ice->unlockBtn->interactable);
    EXPECT_FALSE(ice->unlockPriceTxt->gameObject().activeSelf());
    ice->UnlockBtn();  // a press that got through anyway spends nothing
    EXPECT_EQ(wallet->TotalCoins(), 499);
    wallet->SetTotalCoins(500);
    Frame();
    EXPECT_TRUE(ice->unlockBtn->interactable);
    EXPECT_TRUE(ice->unlockPriceTxt->gameObject().activeSelf());
    EXPECT_EQ(ice->unlockPriceTxt->text(), "500");
    // Drops the sounds recorded so far, so the counts below belong to this one press.
    platform::NullAudio::calls().clear();
    ice->UnlockBtn();
    int unlockSounds = 0, clicks = 0;
    for (const platform::AudioCall& call : platform::NullAudio::calls()) {
        unlockSounds += call.clip.find("unlock") != std::string::npos;
        clicks += call.clip.find("button") != std::string::npos;
    }
    EXPECT_EQ(unlockSounds, 1);
    EXPECT_EQ(clicks, 0) << "no click for the unlock button";
    EXPECT_EQ(wallet->TotalCoins(), 0);
    EXPECT_FALSE(ice->lockView->activeSelf());
    EXPECT_EQ(Prefs::GetInt("GLACIER"), 1);
    ice->UnlockBtn();  // a second press charges nothing
    EXPECT_EQ(wallet->TotalCoins(), 0);
}

// A finger on a locked cell lands on its lock overlay: nothing is bought and nothing plays; a free
// cell and one just unlocked start the level.
TEST_F(HomeScreenTest, ATapOnALockedEnvironmentSelectsNothing) {
    // Moves the pointer to the control's centre before pressing, so whatever lies on top there
    // receives the tap. Press and release fall in the same frame. Returns false if the control
    // cannot be located.
    auto tap = [](const char* control) {
        platform::Vector2 center;
        if (!platform::EventSystem::ControlCenter(control, center)) return false;
        platform::Input::Move(center);
        platform::Input::Press();
        platform::Input::Release();
        Frame();
        return true;
    };
    struct Case {
        const char* cell;
        const char* key;
        int unlocked;  // -1: never written
        bool plays;
    };
    // A stored 0 is as locked as a missing key; only 1 opens GLACIER. GRASSLAND plays with no key
    // at all.
    const Case cases[] = {{"EnvRock", "STONEWORKS", -1, false},
                          {"EnvIce", "GLACIER", 0, false},
                          {"EnvIce", "GLACIER", 1, true},
                          {"EnvGrass", "GRASSLAND", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell + std::string(" ") + std::to_string(c.unlocked));
        TearDown();
        SetUp();
        // The poll only begins the input frame, so the pointer's moves and presses come from tap
        // alone.
        platform::Engine::hooks().pollInput = [] { platform::Input::BeginFrame(); };
        if (c.unlocked >= 0) Prefs::SetInt(c.key, c.unlocked);
        HomeViewController* home = OpenHome();
        ASSERT_NE(home, nullptr);
        Tolvane::ServicesManager::Coins()->SetTotalCoins(50);
        ViewManager::Show(home->environmentViewControl.get());
        Seconds(1);  // the list has grown in
        ASSERT_TRUE(tap(c.cell));
        Seconds(1);
        EXPECT_EQ(platform::SceneManager::GetActiveScene().name() != "Home", c.plays);
        EXPECT_EQ(SceneLoader::targetScene.get(), c.plays ? "Ingame" : "");
        // The key exists after the tap only if the row wrote it, so neither a refused tap nor a
        // started level may add one.
        EXPECT_EQ(Prefs::HasKey(c.key), c.unlocked >= 0) << "no key written";
        EXPECT_EQ(Tolvane::ServicesManager::Coins()->TotalCoins(), 50);
    }
}

TEST_F(HomeScreenTest, ThePickerMarksTheEnvironmentInUse) {
    for (auto [surface, name] : {std::pair{Tolvane::PillarSurfaceType::GRASS, "GRASSLAND"},
                                 std::pair{Tolvane::PillarSurfaceType::ICE, "GLACIER"}}) {
        SCOPED_TRACE(name);
        IngameManager::SetPillarSurfaceType(surface);
        HomeViewController* home = OpenHome();
        ASSERT_NE(home, nullptr);
        ViewManager::Show(home->environmentViewControl.get());
        Frame();
        int marked = 0;
        for (const auto& cell : home->environmentViewControl->listEnvironmentItem) {
            ASSERT_TRUE(cell->inUseMark) << cell->environmentName;
            // Checks the whole parent chain, so a mark counts only when it would really be on
            // show.
            if (cell->inUseMark->activeInHierarchy()) {
                ++marked;
                EXPECT_EQ(cell->environmentName, name);
            }
        }
        EXPECT_EQ(marked, 1);
        home->environmentViewControl->CloseBtn();
    }
}

TEST_F(HomeScreenTest, ABalanceChangedWhileThePickerWasClosedLeavesNoStaleButton) {
    HomeViewController* home = OpenHome();
    Tolvane::CoinManager* wallet = Tolvane::ServicesManager::Coins();
    wallet->SetTotalCoins(600);
    ViewManager::Show(home->environmentViewControl.get());
    Frame();
    EnvironmentItemController* ice = Cell(*home, "GLACIER");
    ASSERT_TRUE(ice->unlockBtn->interactable);
    home->environmentViewControl->CloseBtn();
    // The balance goes from 600, above the price of 500, to 100, below it. The cell was last shown
    // as affordable, so reopening must work the button out afresh.
    wallet->SetTotalCoins(100);  // spent elsewhere while closed
    ViewManager::Show(home->environmentViewControl.get());
    Frame();
    EXPECT_FALSE(ice->unlockBtn->interactable);
    EXPECT_FALSE(ice->unlockPriceTxt->gameObject().activeSelf());
    // Calling the handler directly bypasses the disabled button, so the handler itself has to
    // refuse the purchase.
    ice->UnlockBtn();
    EXPECT_EQ(wallet->TotalCoins(), 100);
    EXPECT_EQ(Prefs::GetInt("GLACIER"), 0);
    wallet->SetTotalCoins(700);  // and earned again while closed
    home->environmentViewControl->CloseBtn();
    ViewManager::Show(home->environmentViewControl.get());
    Frame();
    EXPECT_TRUE(ice->unlockBtn->interactable);
}

// Environment names key the store beside the fixed keys.
TEST_F(HomeScreenTest, EnvironmentNamesThatCannotKeyTheStoreAreRefused) {
    std::vector<std::pair<std::string, nlohmann::json>> files;
    // The order matters: the cases below edit the file at index 4, which is ui.
    for (const char* name : {"course", "pillars", "services", "skins", "ui"}) {
        std::ifstream in(platform::Content::Root() + "/templates/" + name + ".json");
        std::stringstream ss;
        ss << in.rdbuf();
        files.emplace_back(std::string("assets/templates/") + name + ".json", nlohmann::json::parse(ss.str()));
    }
    // The second cell of the picker's list.
    auto cellOf = [](nlohmann::json& ui) -> nlohmann::json& {
        // A std::function, so that the lambda can call itself while it walks the children depth
        // first. It returns a pointer into the document passed in, which lets the caller's edit
        // change that document.
        std::function<nlohmann::json*(nlohmann::json&)> find = [&](nlohmann::json& o) -> nlohmann::json* {
            if (o.value("name", "") == "EnvRock") return &o;
            if (o.contains("children"))
                for (auto& c : o["children"])
                    if (nlohmann::json* f = find(c)) return f;
            return nullptr;
        };
        for (auto& c : find(ui["templates"][0])->at("components"))
            if (c["type"] == "EnvironmentItemController") return c;
        throw std::runtime_error("no cell");
    };
    struct Case {
        const char* name;
        const char* field;
        const char* message;
    };
    // A bad name is reported against the cell's own field. A duplicate is reported against the
    // list entry that repeats it: index 1, the edited cell, clashes with the existing GRASSLAND
    // cell.
    const Case cases[] = {
        {"", "EnvironmentItemController.environmentName", ""},
        {"TOTALCOINS", "EnvironmentItemController.environmentName", "TOTALCOINS"},
        {"SOUND_KEY", "EnvironmentItemController.environmentName", "SOUND_KEY"},
        {"CLAIMED_X", "EnvironmentItemController.environmentName", "begins with \"CLAIMED_\""},
        {"TIME_DAY_1", "EnvironmentItemController.environmentName", "begins with \"TIME_\""},
        {"GRASSLAND", "EnvironmentViewController.listEnvironmentItem[1]", "used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name \"") + c.name + "\"");
        // Each case edits its own copy, so one bad name never carries over to the next case or to
        // the final load.
        auto edited = files;
        cellOf(edited[4].second)["environmentName"] = c.name;
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& [label, doc] : edited) texts.emplace_back(label, doc.dump());
        try {
            platform::Content::LoadTemplatesFromTexts(texts);
            // Reached only if the loader did not throw. It records the failure without stopping,
            // so the remaining names are still tried.
            ADD_FAILURE() << "loaded without complaint";
        } catch (const platform::ContentError& e) {
            EXPECT_EQ(e.file(), "assets/templates/ui.json") << e.what();
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [label, doc] : files) texts.emplace_back(label, doc.dump());
    // The control: the same files, unedited, must load, which ties the refusals above to the
    // changed name alone.
    EXPECT_NO_THROW(platform::Content::LoadTemplatesFromTexts(texts));
}

}  // namespace
