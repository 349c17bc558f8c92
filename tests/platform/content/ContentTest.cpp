/*
 * Checks how scene and template JSON turns into objects, and what a fault says when it cannot.
 * Scene text goes to Content::BuildFromText with a label as its file name; the tests then look the
 * objects up with Scene::Find or inspect the ContentError that was thrown. Template tests use real
 * files: SetRoot picks the assets folder, LoadTemplates reads it, and Template looks up a name, in
 * that order. The read-ahead tests call ReadTemplatesAhead before that sequence and check that the
 * outcome still matches the files on disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/CoreTestKit.h"
#include "platform/core/ReflectProbe.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Passed in beside the text, and expected back from file() and inside what().
const char* const kLabel = "scenes/Test.json";

class ContentTest : public coretest::EngineTest {};

// Each case holds one mistake, so the object path and field in the error can only point at that
// one. Paths run from a root object down, as in "A/B" for B under A.
TEST_F(ContentTest, FaultsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* name;
        const char* objects;  // the "objects" list
        const char* object;
        const char* field;
        const char* message;
    };
    // Some faults have no proper name to quote: an unknown component is given by its index,
    // "components[0].type", a child with only a template goes by the template's name, "A/Nope",
    // and an object with neither is "(unnamed)". The case with "active": 1 shows that a number is
    // not taken for a boolean.
    const Case cases[] = {
        {"broken reference",
         R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "ReflectProbe", "target": "A/Nope"}]}]}])",
         "A/B", "ReflectProbe.target", "\"A/Nope\" names nothing"},
        {"reference to an object without the component",
         R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "ReflectProbe", "other": "A"}]}]}])",
         "A/B", "ReflectProbe.other", "\"A\" has no ReflectProbe"},
        {"unknown component", R"([{"name": "A"}, {"name": "Z", "components": [{"type": "Nonexistent"}]}])", "Z",
         "components[0].type", "unknown component \"Nonexistent\""},
        {"text for a number", R"([{"name": "A", "components": [{"type": "ReflectProbe", "speed": "fast"}]}])", "A",
         "ReflectProbe.speed", "expected a number"},
        {"fraction for a whole number", R"([{"name": "A", "components": [{"type": "ReflectProbe", "count": 1.5}]}])",
         "A", "ReflectProbe.count", "expected a whole number"},
        {"short vector", R"([{"name": "A", "components": [{"type": "ReflectProbe", "offset": [1, 2]}]}])", "A",
         "ReflectProbe.offset", "expected an array of 3 numbers"},
        {"number for a reference", R"([{"name": "A", "components": [{"type": "ReflectProbe", "target": 4}]}])", "A",
         "ReflectProbe.target", "expected a reference"},
        {"misspelt field", R"([{"name": "A", "components": [{"type": "ReflectProbe", "sped": 1}]}])", "A",
         "ReflectProbe.sped", "unknown field"},
        {"unknown template", R"([{"name": "A", "children": [{"template": "Nope"}]}])", "A/Nope", "template",
         "\"Nope\" names no template"},
        {"object without a name", R"([{"name": "A"}, {"tag": "x"}])", "(unnamed)", "name", "needs a name"},
        {"wrong type of object field", R"([{"name": "A", "active": 1}])", "A", "active", "expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene("Test");
        try {
            // The case gives only the list, so the outer object is wrapped round it here:
            // [{"name": "A"}] becomes {"objects": [{"name": "A"}]}.
            Content::BuildFromText(kLabel, std::string(R"({"objects": )") + c.objects + "}", scene);
            ADD_FAILURE() << "built without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), kLabel);
            EXPECT_EQ(e.object(), c.object);
            EXPECT_EQ(e.field(), c.field);
            const std::string what = e.what();
            EXPECT_NE(what.find(kLabel), std::string::npos) << what;
            // The search includes the quotation marks, so "A" is not found by accident within
            // "A/B" or in some other word of the message.
            EXPECT_NE(what.find(std::string("\"") + c.object + "\""), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("\"") + c.field + "\""), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

// Covers a stray comma on the second line, a list that is never closed, and empty text, which is a
// parse fault too and not an empty scene.
TEST_F(ContentTest, TextThatDoesNotParseNamesTheFileAndTheLine) {
    for (const char* text : {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "{\"objects\": [\n", ""}) {
        SCOPED_TRACE(text);
        Scene scene("Test");
        try {
            Content::BuildFromText(kLabel, text, scene);
            ADD_FAILURE() << "built without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), kLabel);
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this
            // demands that the message begins with the label.
            EXPECT_EQ(what.rfind(kLabel, 0), 0u) << what;
            EXPECT_NE(what.find("does not parse"), std::string::npos) << what;
            EXPECT_NE(what.find("line "), std::string::npos) << what;
        }
    }
}

// A refers to B and B/C, which come later in the text, so references can be resolved only once the
// objects they name exist. C lists nothing but its component's type and so shows the defaults.
TEST_F(ContentTest, GoodSceneBuildsObjectsWithTheirValuesAndCodeDefaults) {
    Scene scene("Test");
    Content::BuildFromText(kLabel, R"({"objects": [
        {"name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 350, 0], "scale": [2, 2, 2],
         "components": [{"type": "ReflectProbe", "speed": 9.5, "label": "hello", "target": "B", "other": "B/C"}]},
        {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "ReflectProbe"}]}]}
    ]})",
                           scene);
    GameObject* a = scene.Find("A");
    GameObject* b = scene.Find("B");
    GameObject* c = scene.Find("B/C");
    // Stops here if a look-up failed, as the lines below go through all three pointers.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->layer, 3);
    EXPECT_EQ(a->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(a->transform().localEulerAngles(), Vector3(0, 350, 0));
    EXPECT_EQ(a->transform().localScale(), Vector3(2, 2, 2));
    // activeSelf is an object's own flag: B is switched off, while its child C keeps its own flag
    // on.
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy()) << "a scene being built wakes nothing";

    auto* pa = a->GetComponent<ReflectProbe>();
    auto* pc = c->GetComponent<ReflectProbe>();
    ASSERT_TRUE(pa && pc);
    EXPECT_EQ(pa->speed, 9.5f);
    EXPECT_EQ(pa->label, "hello");
    EXPECT_EQ(pa->count, 3) << "left out: the code's default";
    EXPECT_EQ(pa->offset, Vector3(0, 1, 0));
    // The two reference fields differ in what they hold: target yields the object B itself, while
    // other, given the path "B/C", yields the ReflectProbe on C.
    EXPECT_EQ(pa->target.get(), b);
    EXPECT_EQ(pa->other.get(), pc);
    EXPECT_EQ(pc->speed, 2.5f);
    EXPECT_EQ(pc->label, "none");
    // A reference left out of the text stays empty and is no fault.
    EXPECT_FALSE(pc->target);
    EXPECT_FALSE(pc->other);
}

// Places one instance under a parent with a name of its own, and one at the root with neither,
// which is then found under the template's name.
TEST_F(ContentTest, TemplateInstancesAreCopiesPlacedUnderTheirParent) {
    // Found from this source file's own path: two steps up from
    // tests/platform/content/ContentTest.cpp is tests/platform, and the fixtures lie below that.
    Content::SetRoot((std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "content").string());
    Content::LoadTemplates();
    GameObject* proto = Content::Template("Marker");
    ASSERT_NE(proto, nullptr);
    Scene scene("Test");
    Content::BuildFromText(kLabel, R"({"objects": [
        {"name": "Holder", "position": [5, 0, 0], "children": [{"template": "Marker", "name": "M"}]},
        {"template": "Marker"}
    ]})",
                           scene);
    GameObject* m = scene.Find("Holder/M");
    GameObject* loose = scene.Find("Marker");
    ASSERT_TRUE(m && loose);
    EXPECT_EQ(m->transform().localPosition(), Vector3(0, 1, 0));
    // The instance keeps the template's (0, 1, 0) as its local position, so under a holder at (5,
    // 0, 0) it stands at (5, 1, 0) in the world.
    EXPECT_EQ(m->transform().position(), Vector3(5, 1, 0));
    EXPECT_EQ(loose->transform().position(), Vector3(0, 1, 0));
    for (GameObject* copy : {m, loose}) {
        auto* probe = copy->GetComponent<ReflectProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_NE(probe, proto->GetComponent<ReflectProbe>());
        // The scene text gives no count and the code's default is 3, so 7 can only have come from
        // the template.
        EXPECT_EQ(probe->count, 7);
        EXPECT_EQ(probe->target.get(), &copy->transform().Find("Tip")->gameObject()) << "points into its own copy";
    }
}

// Template files read ahead of the engine (as a window opens) are built only when they are the
// ones LoadTemplates would read: of its folder, unchanged since, and all of them well formed;
// otherwise it reads them itself and says what is wrong as it always does.
class TemplatesAheadTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        char pattern[] = "/tmp/tolvane-ahead-XXXXXX";
        // mkdtemp writes the finished name over the X characters, which is why pattern is a
        // writable array and is copied to dir_ only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        ContentTest::TearDown();
    }
    // An assets folder `name` whose templates/T.json holds `text`.
    std::string Folder(const char* name, const std::string& text) const {
        const std::filesystem::path root = dir_ / name;
        std::filesystem::create_directories(root / "templates");
        Write(root, text);
        return root.string();
    }
    static void Write(const std::string& root, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // file before the caller goes on. An existing file is replaced whole. The templates folder
        // must already exist, which Folder sees to.
        std::ofstream(std::filesystem::path(root) / "templates" / "T.json") << text;
    }
    // A well-formed template file with one bare template: Named("Same") gives {"templates":
    // [{"name": "Same"}]}. The name goes in unescaped, so it must hold no quotes or backslashes.
    static std::string Named(const char* name) {
        return std::string(R"({"templates": [{"name": ")") + name + R"("}]})";
    }
    // The fault LoadTemplates says for `root`, or "" when it loads.
    static std::string Fault(const std::string& root) {
        Content::SetRoot(root);
        // Only ContentError is turned into text; any other exception leaves this function and
        // fails the test.
        try {
            Content::LoadTemplates();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }

    // The test's own temporary folder, made in SetUp and removed with all its contents in
    // TearDown.
    std::filesystem::path dir_;
};

// Both folders are well formed, so only the difference in folder can keep "Ahead" out.
TEST_F(TemplatesAheadTest, AnotherFolderReadAheadIsNotBuilt) {
    const std::string ahead = Folder("ahead", Named("Ahead"));
    const std::string loaded = Folder("loaded", Named("Loaded"));
    Content::ReadTemplatesAhead(ahead);
    ASSERT_EQ(Fault(loaded), "");
    EXPECT_NE(Content::Template("Loaded"), nullptr);
    EXPECT_EQ(Content::Template("Ahead"), nullptr);
}

TEST_F(TemplatesAheadTest, AFaultyFileIsSaidAsWithoutReadingAhead) {
    const std::string root = Folder("faulty", R"({"templates": [{"name": "A",}]})");
    // Loaded first with nothing read ahead, to have the plain message to compare with. It must not
    // be empty, or two loads without a fault would pass as equal.
    const std::string without = Fault(root);
    ASSERT_NE(without, "");
    Content::ReadTemplatesAhead(root);
    EXPECT_EQ(Fault(root), without);
}

TEST_F(TemplatesAheadTest, FilesChangedSinceTheyWereReadAheadLoadAsTheyAreNow) {
    const std::string root = Folder("changed", Named("Before"));
    Content::ReadTemplatesAhead(root);
    // Time for the read ahead to be done, so that what it read is older than the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The new name is longer as well, so the file differs from what was read in size and content,
    // not just in time.
    Write(root, Named("AfterTheChange"));
    ASSERT_EQ(Fault(root), "");
    EXPECT_NE(Content::Template("AfterTheChange"), nullptr);
    EXPECT_EQ(Content::Template("Before"), nullptr);

    // Taken once: a later load reads the files again.
    Write(root, Named("Later"));
    ASSERT_EQ(Fault(root), "");
    EXPECT_NE(Content::Template("Later"), nullptr);
}

// The load follows at once, with no pause as in the test above, and must give the template whether
// or not the reading has finished.
TEST_F(TemplatesAheadTest, FilesReadAheadBuildAsFilesReadThen) {
    const std::string root = Folder("same", Named("Same"));
    Content::ReadTemplatesAhead(root);
    ASSERT_EQ(Fault(root), "");
    EXPECT_NE(Content::Template("Same"), nullptr);
}

}  // namespace
