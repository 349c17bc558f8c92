/*
 * Checks that the static calls of Prefs act on whichever SettingsStore is the main one, and on an
 * in-memory store once that one is destroyed. Each test gets a fresh temporary folder, registers a
 * store on it with SetMain, writes through Prefs and then reads the store object directly, so a
 * value kept anywhere else would show.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"

using platform::Prefs;
using platform::SettingsStore;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    platform::Engine engine_;  // holds the main store
};

TEST_F(PrefsTest, ForwardsToMainStore) {
    SettingsStore store(dir_);
    SettingsStore::SetMain(&store);
    ASSERT_EQ(&SettingsStore::Main(), &store);
    Prefs::SetInt("TOTALCOINS", 30);
    Prefs::SetFloat("VOLUME", 0.5f);
    Prefs::SetString("NAME", "Ada");
    EXPECT_EQ(store.GetInt("TOTALCOINS"), 30);
    EXPECT_EQ(Prefs::GetInt("TOTALCOINS", 0), 30);
    EXPECT_EQ(Prefs::GetFloat("VOLUME"), 0.5f);
    EXPECT_EQ(Prefs::GetString("NAME"), "Ada");
    EXPECT_TRUE(Prefs::HasKey("NAME"));
    Prefs::DeleteKey("NAME");
    EXPECT_FALSE(store.HasKey("NAME"));
    Prefs::Save();
    Prefs::DeleteAll();
    EXPECT_FALSE(store.HasKey("TOTALCOINS"));
}

TEST_F(PrefsTest, WithoutMainStoreUsesMemory) {
    auto store = std::make_unique<SettingsStore>(dir_);
    SettingsStore::SetMain(store.get());
    store.reset();  // a destroyed store stops being the main one
    SettingsStore& fallback = SettingsStore::Main();
    EXPECT_TRUE(fallback.InMemory());
    // Emptied here and again at the end, so that no value left in the fallback carries over
    // between tests.
    Prefs::DeleteAll();
    Prefs::SetInt("TOTALCOINS", 4);
    EXPECT_EQ(fallback.GetInt("TOTALCOINS"), 4);
    // A new store on the same folder must give the default -1: the 4 went to memory and not to
    // disk.
    EXPECT_EQ(SettingsStore(dir_).GetInt("TOTALCOINS", -1), -1);
    Prefs::DeleteAll();
}

}  // namespace
