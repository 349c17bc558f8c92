#include <gtest/gtest.h>

#include <stdlib.h>
#include <climits>

#include <filesystem>
#include <string>

#include "platform/core/Routine.h"
#include "platform/store/Prefs.h"
#include "services/ServicesTestKit.h"
#include "skins/SkinContainer.h"

using platform::AudioCall;
using platform::Prefs;
using platform::SettingsStore;

namespace {

class SkinTest : public servicestest::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        std::string pattern = ::testing::TempDir() + "skins-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // A store on disk, so a test can tell flushed writes from written ones.
        store_ = std::make_unique<SettingsStore>(dir_ + "/live");
        SettingsStore::SetMain(store_.get());
        Tolvane::ServicesManager* services = PlaceServices();
        ASSERT_NE(services, nullptr);
        container = services->Service<Tolvane::SkinContainer>();
        wallet = services->CoinManager();
        ASSERT_TRUE(container && wallet);
        Frame();
    }
    void TearDown() override {
        ServicesFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // What a power loss would leave: the database file alone, without the write-ahead log.
    int Flushed(const std::string& key) {
        const std::string copy = dir_ + "/copy" + std::to_string(++copies_);
        std::filesystem::create_directories(copy);
        std::filesystem::copy_file(dir_ + "/live/settings.db", copy + "/settings.db");
        return SettingsStore(copy).GetInt(key, -1);
    }

    SkinController* Template(const std::string& skinName) {
        for (const auto& ref : container->SkinInforContainers())
            if (ref && ref->skinName == skinName) return ref.get();
        ADD_FAILURE() << "no skin " << skinName;
        return nullptr;
    }
    static SkinController* Copy(const SkinController& skin) {
        return platform::Instantiate(skin.gameObject())->GetComponent<SkinController>();
    }
    static void ExpectTint(const SkinController& skin, const platform::Color& color) {
        ASSERT_FALSE(skin.meshRenders.empty());
        for (const auto& r : skin.meshRenders) EXPECT_EQ(r->material().color(), color);
    }

    Tolvane::SkinContainer* container = nullptr;
    Tolvane::CoinManager* wallet = nullptr;
    std::string dir_;
    int copies_ = 0;
};

TEST_F(SkinTest, UnlockFlushesTheFlagAndThePriceTogetherAndRepaintsTheCopy) {
    SkinController* proto = Template("SKIN_PICKUP");
    ASSERT_NE(proto, nullptr);
    ASSERT_EQ(proto->SkinPrice(), 250);
    wallet->SetTotalCoins(300);
    SkinController* skin = Copy(*proto);
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(skin->IsUnlocked());
    ExpectTint(*skin, skin->lockedColor);
    EXPECT_EQ(skin->lockedColor, platform::Color::black());

    platform::NullAudio::calls().clear();
    skin->Unlock();
    EXPECT_TRUE(skin->IsUnlocked());
    EXPECT_EQ(Prefs::GetInt("SKIN_PICKUP", 0), 1);
    EXPECT_EQ(wallet->TotalCoins(), 50);
    EXPECT_EQ(CountCalls(AudioCall::Op::OneShot, "SoundSource", "unlock"), 1);
    ExpectTint(*skin, skin->unlockedColor);
    // The flag and the price went into the file in one flushed transaction.
    EXPECT_EQ(Flushed("SKIN_PICKUP"), 1);
    EXPECT_EQ(Flushed("TOTALCOINS"), 50);
    // Only the copy was repainted; the catalogue's template keeps its shared material.
    for (const auto& r : proto->meshRenders) EXPECT_FALSE(r->HasOwnMaterial());
}

TEST_F(SkinTest, FreeSkinCountsAsUnlockedFromItsFirstSetUp) {
    SkinController* proto = container->SkinInforContainers()[0].get();
    ASSERT_NE(proto, nullptr);
    ASSERT_EQ(proto->SkinPrice(), 0);
    EXPECT_FALSE(proto->IsUnlocked());  // templates are never set up
    SkinController* skin = Copy(*proto);
    EXPECT_TRUE(skin->IsUnlocked());
    EXPECT_EQ(Flushed(proto->skinName), 1);
    ExpectTint(*skin, skin->unlockedColor);
}

TEST_F(SkinTest, SelectionIsStoredFlushedAndReadBackInsideTheCatalogue) {
    const int last = static_cast<int>(container->SkinInforContainers().size()) - 1;
    ASSERT_GE(last, 5);
    EXPECT_EQ(container->SelectedSkinIndex(), 0);  // fresh install
    container->SetSelectedSkinIndex(4);
    EXPECT_EQ(Flushed("TOLVANE_CURRENT_SKIN"), 4);

    // An index stored by a larger catalogue (or edited by hand) selects the first skin, the free
    // one, not the most expensive one at the end, locked or not.
    ASSERT_EQ(container->SkinInforContainers()[0]->SkinPrice(), 0);
    ASSERT_GT(container->SkinInforContainers()[static_cast<size_t>(last)]->SkinPrice(), 0);
    struct Case {
        int stored;
        int read;
    };
    const Case cases[] = {{3, 3}, {last, last}, {last + 1, 0}, {99, 0}, {-1, 0}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::SetInt("TOLVANE_CURRENT_SKIN", c.stored);
        EXPECT_EQ(container->SelectedSkinIndex(), c.read);
    }
}

TEST_F(SkinTest, SpinTurnsAtSpeedAndResetWindsBackThroughDecreasingYaw) {
    SkinController* skin = Copy(*container->SkinInforContainers()[1]);
    ASSERT_NE(skin, nullptr);
    skin->RotateThisSkin(90);  // the first step runs at once on the last frame's 1/60 s
    Frames(59);
    EXPECT_NEAR(skin->transform().eulerAngles().y, 90, 1e-3);

    struct Case {
        const char* name;
        float yaw, speed;
        int halfFrames;  // frames to half way, counting the step at once
        float halfYaw;
    };
    const Case cases[] = {
        {"spinning, at 90 with speed 180", 90, 180, 15, 45},
        {"from 350 it turns back 350, not forward 10", 350, 350, 30, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skin->transform().eulerAngles({0, c.yaw, 0});
        skin->ResetRotation(c.speed);
        Frames(c.halfFrames - 1);
        EXPECT_NEAR(skin->transform().eulerAngles().y, c.halfYaw, 1e-2);
        Frames(c.halfFrames + 1);
        EXPECT_EQ(skin->transform().eulerAngles().y, 0.f);
        Frames(5);  // the spin was stopped by the reset
        EXPECT_EQ(skin->transform().eulerAngles().y, 0.f);
    }

    const size_t routines = platform::RoutineScheduler::LiveCount();
    skin->ResetRotation(180);  // already at 0: ends at once
    EXPECT_EQ(platform::RoutineScheduler::LiveCount(), routines);
}

}  // namespace
