// The atlas index: sprites found by name with their pixels and borders, and faults in the index
// stopped with a message naming the file, the sprite and the field.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/device/PngFile.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Each test builds its own assets folder on disk, starts an engine over it and then asks the
// library for a sprite by name. WithIndex writes the index and its picture before it makes the
// engine, and the index is read at the first Find, not when the engine starts. Tests can therefore
// still swap files between the two calls. The library is reached through static calls, so engine_
// has to hold an engine before Find is called.
class SpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process share the path, so TearDown has to empty it.
        root_ = fs::temp_directory_path() / ("tolvane-sprites-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "ui");
    }
    void TearDown() override {
        // The engine goes first, so none is alive over a folder that is being deleted.
        engine_.reset();
        fs::remove_all(root_);
    }
    // An engine whose assets hold only this atlas index, with a picture of `width` x `height`.
    void WithIndex(const std::string& json, int width = 64, int height = 32) {
        // The previous engine ends before its files are overwritten, and the next one starts
        // without an index already read.
        engine_.reset();
        // The stream is a temporary: it closes at the end of the statement, so the whole text is
        // on disk before an engine can read it.
        std::ofstream(root_ / "ui" / "atlas.json") << json;
        std::string error;
        // Three bytes for each pixel, all the same value: 64 x 32 takes 6144 bytes. A failed
        // assertion leaves only this helper, before an engine is made, and the calling test runs
        // on.
        ASSERT_TRUE(PngFile::Write((root_ / "ui" / "atlas.png").string(), width, height,
                                   std::vector<uint8_t>(static_cast<size_t>(width * height * 3), 0x80), error))
            << error;
        Engine::Settings settings;
        settings.assets = root_.string();
        engine_.emplace(settings);
    }
    fs::path root_;
    std::optional<Engine> engine_;
};

TEST_F(SpriteLibraryTest, TheGamesAtlasHoldsEveryIconAndPanelTheScreensName) {
    // Default settings rather than root_, so this test reads the game's own assets and not a
    // written index.
    engine_.emplace();
    for (const char* name : {"coin",  "play",    "settings", "sound_on", "sound_off",   "music_on",      "music_off",
                             "home",  "skins",   "gift",     "share",    "social_chat", "social_people", "rate",
                             "close", "warning", "bar",      "button",   "circle",      "panel"}) {
        SCOPED_TRACE(name);
        const Sprite* sp = SpriteLibrary::Find(name);
        // Asserted, not expected, because the next line reads through the pointer.
        ASSERT_TRUE(sp);
        EXPECT_GT(sp->pixels.width, 0);
    }
    // The loop has already asserted this name, so the pointer is not null here.
    const Sprite* panel = SpriteLibrary::Find("panel");
    EXPECT_TRUE(panel->hasBorder()) << "panels are nine-sliced";
    // An unknown name in a sound index gives null, whereas a faulty index throws.
    EXPECT_FALSE(SpriteLibrary::Find("nope"));
}

TEST_F(SpriteLibraryTest, FaultsInTheIndexNameTheFileTheSpriteAndTheField) {
    // Each row breaks one rule. The first sprite ends at 60 + 10 = 70 in an atlas 64 wide; the
    // third has left and right borders of 6 + 6 = 12 in a width of 10.
    const struct {
        const char* what;
        const char* sprites;
        const char* message;
    } cases[] = {
        {"outside the atlas", R"({"a": {"x": 60, "y": 0, "w": 10, "h": 10}})", "lies outside the atlas"},
        {"a missing number", R"({"a": {"x": 0, "y": 0, "w": 10}})", "expected a number"},
        {"borders wider than the sprite", R"({"a": {"x": 0, "y": 0, "w": 10, "h": 10, "border": [6, 0, 6, 0]}})",
         "borders must fit inside the sprite"},
        {"a border that is no number", R"({"a": {"x": 0, "y": 0, "w": 10, "h": 10, "border": [1, "2", 1, 1]}})",
         "expected [left, bottom, right, top]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The picture is made 64 x 64 to agree with the index, since a difference in size is a
        // fault of its own and would hide the one under test.
        WithIndex(std::string(R"({"image": "atlas.png", "width": 64, "height": 64, "sprites": )") + c.sprites + "}", 64,
                  64);
        // Caught by hand instead of with EXPECT_THROW, because the message has to be searched.
        try {
            (void)SpriteLibrary::Find("a");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            const std::string m = e.what();
            // The message gives the path as seen from the assets, although the folder really lies
            // in the temporary directory.
            EXPECT_NE(m.find("assets/ui/atlas.json"), std::string::npos) << m;
            EXPECT_NE(m.find("\"a\""), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

// A renderer starts reading an atlas' picture when its index is read: told once per index read,
// with the atlas as the library keeps it, and only after the index proved sound.
TEST_F(SpriteLibraryTest, AListenerIsToldOfEachAtlasAsItsIndexIsRead) {
    // Holds the atlas by value, so what was told can still be compared after later engines have
    // replaced it.
    struct Told {
        int index;
        SpriteLibrary::Atlas atlas;
    };
    std::vector<Told> told;
    // Only the addresses matter: they are the keys under which a listener is added and removed.
    const int owner = 0, other = 0;
    SpriteLibrary::Listen(&owner, [&told](int index, const SpriteLibrary::Atlas& a) { told.push_back({index, a}); });
    // Declared after told, so it is destroyed before it, and the listener never outlives the
    // vector it writes to. On a full run it stops an owner that has already been stopped below.
    struct Stop {
        const void* owner;
        ~Stop() { SpriteLibrary::StopListening(owner); }
    } stop{&owner};  // also when an assertion ends the test early
    WithIndex(
        R"({"image": "atlas.png", "width": 64, "height": 32, "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    EXPECT_TRUE(told.empty()) << "not before the index is asked for";
    ASSERT_TRUE(SpriteLibrary::Find("a"));
    (void)SpriteLibrary::Find("a");
    // Two finds, one telling: the second find uses the index already read.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].index, 0);
    EXPECT_EQ(told[0].atlas.image, (root_ / "ui" / "atlas.png").string());
    EXPECT_EQ(told[0].atlas.width, 64);
    EXPECT_EQ(told[0].atlas.height, 32);
    EXPECT_EQ(told[0].atlas.version, SpriteLibrary::atlases()[0].version);

    // The sprite now ends at 60 + 8 = 68, beyond the width of 64.
    WithIndex(
        R"({"image": "atlas.png", "width": 64, "height": 32, "sprites": {"a": {"x": 60, "y": 0, "w": 8, "h": 8}}})");
    EXPECT_THROW((void)SpriteLibrary::Find("a"), ContentError);
    EXPECT_EQ(told.size(), 1u) << "a faulty index tells nothing";

    SpriteLibrary::StopListening(&other);
    WithIndex(
        R"({"image": "atlas.png", "width": 64, "height": 32, "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    (void)SpriteLibrary::Find("a");
    EXPECT_EQ(told.size(), 2u) << "another owner's stop leaves the listener";
    SpriteLibrary::StopListening(&owner);
    // The index is sound and is read again, so a count still at 2 can only mean that the listener
    // is gone.
    WithIndex(
        R"({"image": "atlas.png", "width": 64, "height": 32, "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    (void)SpriteLibrary::Find("a");
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace

namespace {

// The picture is checked with its index, headless too: a fault names the index, its field
// "image" and what is wrong, before anything is drawn.
TEST_F(SpriteLibraryTest, APictureThatCannotBeDrawnIsRefusedWithItsIndex) {
    const std::string index =
        R"({"image": "atlas.png", "width": 64, "height": 32, "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 8}}})";
    std::string good;
    {
        // The inner block closes the input stream before the cases overwrite or remove the same
        // file.
        WithIndex(index);
        ASSERT_TRUE(SpriteLibrary::Find("a")) << "a sound picture loads";
        std::ifstream in(root_ / "ui" / "atlas.png", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Flipping bits in the middle byte keeps the length, so this is told apart from a picture cut
    // short.
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 0x55;
    const struct {
        const char* what;
        std::string json;
        // An empty string differs from none: it leaves a file of zero bytes.
        std::optional<std::string> bytes;  // none: no picture file
        const char* message;
    } cases[] = {
        {"missing", index, std::nullopt, "\"atlas.png\" is missing"},
        {"empty", index, std::string(), "is empty"},
        {"cut short", index, good.substr(0, good.size() - 20), "is cut short"},
        {"damaged", index, damaged, "fails its checksum"},
        {"not a picture", index, std::string("GIF89a, or so it says"), "is not a PNG picture"},
        {"another size than the index says", R"({"image": "atlas.png", "width": 64, "height": 64, "sprites": {}})",
         good, "is 64 x 32 pixels, and the index says 64 x 64"},
        {"leaving the assets folder",
         R"({"image": "../../../../etc/passwd", "width": 64, "height": 32, "sprites": {}})", good,
         "leads out of the assets folder"},
        {"an absolute path", R"({"image": "/etc/passwd", "width": 64, "height": 32, "sprites": {}})", good,
         "not a path inside the assets folder"},
        {"an atlas larger than a screen can use",
         R"({"image": "atlas.png", "width": 64, "height": 100000, "sprites": {}})", good,
         "field \"height\": expected a whole number of pixels from 1 to 8192"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes a good picture as well, which is then replaced or removed. The fault is still
        // seen because nothing reads the files until Find.
        WithIndex(c.json);
        if (c.bytes)
            std::ofstream(root_ / "ui" / "atlas.png", std::ios::binary) << *c.bytes;
        else
            fs::remove(root_ / "ui" / "atlas.png");
        try {
            (void)SpriteLibrary::Find("a");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            const std::string m = e.what();
            // A match at position 0 means the message begins with the index and a field, not
            // merely that it contains them.
            EXPECT_EQ(m.rfind("assets/ui/atlas.json: field \"", 0), 0u) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

}  // namespace
