/*
 * Feeds JSON text from memory to the content loader and checks which file, object and field the
 * thrown ContentError names. Two probe components carry the fields, the required markers and the
 * check that the texts aim at, and their registration lets the JSON name them by type. The tests
 * build scene text with Probe or Chain, or by hand, and BuildError turns a load into a flag and an
 * error. Templates are loaded by a call of their own, before a scene can place one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentParse.h"
#include "platform/content/Reflect.h"
#include "platform/core/CoreTestKit.h"
#include "platform/core/ReflectProbe.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

// The values run from 0 without gaps and in the order of kFlavourNames, so a value is also the
// index of its name. The tests expect numbers outside 0 to 2 to be refused, so a new member needs
// its name at the same place and moves that bound.
enum class Flavour : int32_t { Sweet = 0, Sour = 1, Bitter = 2 };
inline constexpr const char* kFlavourNames[] = {"Sweet", "Sour", "Bitter"};
constexpr std::span<const char* const> MemberNames(Flavour) { return kFlavourNames; }

}  // namespace

// Fields of every width, a named enumeration and a check that runs once all objects exist.
class CheckedProbe : public Component {
public:
    int32_t small = 0;
    int64_t wide = 0;
    uint32_t unsignedSmall = 0;
    uint64_t unsignedWide = 0;
    float ratio = 0;
    Flavour flavour = Flavour::Sweet;
    // The default of 1 passes the check below, so texts that leave count out can fail only for the
    // fault they were written for.
    int count = 1;

    static void Reflect(TypeBuilder<CheckedProbe>& t) {
        t.Field("small", &CheckedProbe::small)
            .Field("wide", &CheckedProbe::wide)
            .Field("unsignedSmall", &CheckedProbe::unsignedSmall)
            .Field("unsignedWide", &CheckedProbe::unsignedWide)
            .Field("ratio", &CheckedProbe::ratio)
            .Field("flavour", &CheckedProbe::flavour)
            .Field("count", &CheckedProbe::count);
        // A count of 0 or less is reported. Fail is given just the field, and the template test
        // below expects it to come out with its component, as CheckedProbe.count.
        t.Check([](const CheckedProbe& self, const ContentCheck& c) {
            if (self.count < 1) c.Fail("count", "must be positive");
        });
    }
};
TOLVANE_REGISTER_COMPONENT(CheckedProbe);

namespace {

const char* const kLabel = "scenes/Test.json";

class ContentFaultsTest : public coretest::EngineTest {
protected:
    // Whether the scene text failed to load, and how.
    static std::pair<bool, ContentError> BuildError(const std::string& text) {
        Scene scene("Test", false);
        try {
            Content::BuildFromText(kLabel, text, scene);
        } catch (const ContentError& e) {
            return {true, e};
        }
        // An empty error fills the pair when the load succeeds, so look at the flag before reading
        // it.
        return {false, ContentError("", "", "", "")};
    }
    // The type comes before the spliced fields, so that a number the parser rejects can already be
    // named by its component. With "small": 1 the component becomes {"type": "CheckedProbe",
    // "small": 1}.
    static std::string Probe(const std::string& fields) {
        return R"({"objects": [{"name": "A", "components": [{"type": "CheckedProbe", )" + fields + "}]}]}";
    }
    // A chain of `depth` objects, each the only child of the one above.
    static std::string Chain(int depth) {
        // Each object adds two levels of JSON nesting, its own and its children list, on top of
        // two for the outer ones: depth 64 gives 130 levels, 65 gives 132 and 20000 gives 40002.
        std::string s = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s + "]}";
    }
};

TEST_F(ContentFaultsTest, ValuesOutOfRangeAreRefusedNamingTheField) {
    struct Case {
        const char* fields;
        const char* object;
        const char* field;
        const char* message;
    };
    // Many of the integers lie one step past a limit. Others would be hidden by a cut to 32 bits:
    // 4294967296 is 2^32 and would become 0, a valid flavour. 18446744073709551616 is 2^64, one
    // more than 64 bits hold, so it is expected to be refused as not a whole number and not as out
    // of range. 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    const Case cases[] = {
        // Beyond a double, or no number at all: the parser itself refuses it, naming the field by
        // its component as the loader would.
        {R"("ratio": 1e400)", "A", "CheckedProbe.ratio", "number out of range at line 1: 1e400"},
        {R"("ratio": -1e400)", "A", "CheckedProbe.ratio", "number out of range"},
        {R"("ratio": 4x)", "A", "CheckedProbe.ratio", "does not parse"},
        {R"("ratio": -)", "A", "CheckedProbe.ratio", "does not parse"},
        {R"("ratio": 1e39)", "A", "CheckedProbe.ratio", "out of range for a float, got 1e+39"},
        {R"("small": -2147483649)", "A", "CheckedProbe.small", "from -2147483648 to 2147483647, got -2147483649"},
        {R"("small": 2147483648)", "A", "CheckedProbe.small", "got 2147483648"},
        {R"("small": 18446744073709551615)", "A", "CheckedProbe.small", "got 18446744073709551615"},
        {R"("wide": 9223372036854775808)", "A", "CheckedProbe.wide", "to 9223372036854775807, got"},
        {R"("unsignedSmall": -1)", "A", "CheckedProbe.unsignedSmall", "from 0 to 4294967295, got -1"},
        {R"("unsignedSmall": 4294967296)", "A", "CheckedProbe.unsignedSmall", "got 4294967296"},
        {R"("unsignedWide": -1)", "A", "CheckedProbe.unsignedWide", "from 0 to 18446744073709551615, got -1"},
        {R"("unsignedWide": 18446744073709551616)", "A", "CheckedProbe.unsignedWide", "expected a whole number"},
        {R"("flavour": 3)", "A", "CheckedProbe.flavour", "from 0 to 2, got 3"},
        {R"("flavour": -1)", "A", "CheckedProbe.flavour", "from 0 to 2, got -1"},
        {R"("flavour": 4294967296)", "A", "CheckedProbe.flavour", "got 4294967296"},
        {R"("flavour": "Salty")", "A", "CheckedProbe.flavour", "\"Salty\" is not Sweet, Sour or Bitter"},
        {R"("flavour": 1.5)", "A", "CheckedProbe.flavour", "expected Sweet, Sour or Bitter or its number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto [failed, e] = BuildError(Probe(c.fields));
        ASSERT_TRUE(failed) << "built without complaint";
        EXPECT_EQ(e.file(), kLabel);
        EXPECT_EQ(e.object(), c.object);
        EXPECT_EQ(e.field(), c.field);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// The integers sit exactly on a limit of their type, as 4294967295 does one below the refused
// 4294967296, so a range check that is too strict by one fails here.
TEST_F(ContentFaultsTest, ValuesAtTheEdgesOfTheirRangeLoad) {
    Scene scene("Test", false);
    Content::BuildFromText(kLabel,
                           Probe(R"("small": -2147483648, "wide": -9223372036854775808, "unsignedSmall": 4294967295,
                                    "unsignedWide": 18446744073709551615, "ratio": -3.4e38, "flavour": "Bitter")"),
                           scene);
    const auto* p = scene.Find("A")->GetComponent<CheckedProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->small, INT32_MIN);
    EXPECT_EQ(p->wide, INT64_MIN);
    EXPECT_EQ(p->unsignedSmall, UINT32_MAX);
    EXPECT_EQ(p->unsignedWide, UINT64_MAX);
    EXPECT_FLOAT_EQ(p->ratio, -3.4e38f);
    EXPECT_EQ(p->flavour, Flavour::Bitter);
    // The first entry spells out the pair so that the plain braces after it can convert to the
    // same type. Numbers and quoted names are both accepted for a flavour.
    for (auto [text, value] : {std::pair{"0", Flavour::Sweet}, {"2", Flavour::Bitter}, {"\"Sour\"", Flavour::Sour}}) {
        Scene again("Test", false);
        Content::BuildFromText(kLabel, Probe(std::string(R"("flavour": )") + text), again);
        EXPECT_EQ(again.Find("A")->GetComponent<CheckedProbe>()->flavour, value) << text;
    }
}

TEST_F(ContentFaultsTest, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
    struct Case {
        const char* name;
        std::string text;
        const char* field;  // the start of the field named
        const char* message;
    };
    // Two bounds are at work. Chain(65) has 132 levels of JSON, under 192, so the bound on objects
    // must catch it. The other texts pass 192, the field value by its 300 brackets alone, and are
    // to be stopped by the bound on the text.
    const Case cases[] = {
        {"children one level too deep", Chain(kMaxObjectDepth + 1), "children", "nest deeper than 64 levels"},
        {"a long children chain", Chain(20000), "", "nests deeper than 192 levels"},
        {"bare arrays", std::string(100000, '['), "", "nests deeper than 192 levels"},
        {"a deep field value", Probe(R"("ratio": )" + std::string(300, '[') + std::string(300, ']')),
         "CheckedProbe.ratio[0]", "nests deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [failed, e] = BuildError(c.text);
        ASSERT_TRUE(failed) << "built without complaint";
        EXPECT_EQ(e.file(), kLabel);
        EXPECT_EQ(e.field().rfind(c.field, 0), 0u) << e.field();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A chain exactly at the bound still loads, and the count shows that the scene's list holds
    // the nested objects as well as the root.
    Scene scene("Test", false);
    Content::BuildFromText(kLabel, Chain(kMaxObjectDepth), scene);
    EXPECT_EQ(scene.objects().size(), static_cast<size_t>(kMaxObjectDepth));
}

// Each part is within the bounds alone: the template is 40 deep, and the scene's text nests 61
// levels with 29 objects around the instance. Only adding the template's depth to that of its
// place shows the excess over 64.
TEST_F(ContentFaultsTest, ATemplateInstanceCannotCarryNestingPastTheBound) {
    // A template 40 deep placed 30 deep would make a chain of 69.
    std::string tmpl = R"({"templates": [)";
    for (int i = 0; i < 40; ++i) tmpl += std::string(R"({"name": ")") + (i == 0 ? "Tall" : "T") + R"(", "children": [)";
    for (int i = 0; i < 40; ++i) tmpl += "]}";
    tmpl += "]}";
    Content::LoadTemplatesFromTexts({{"templates/tall.json", tmpl}});
    ASSERT_NE(Content::Template("Tall"), nullptr);
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < 29; ++i) scene += R"({"name": "N", "children": [)";
    scene += R"({"template": "Tall"})";
    for (int i = 0; i < 29; ++i) scene += "]}";
    scene += "]}";
    auto [failed, e] = BuildError(scene);
    ASSERT_TRUE(failed);
    EXPECT_EQ(e.field(), "template");
    EXPECT_NE(std::string(e.what()).find("\"Tall\" is 40 objects deep"), std::string::npos) << e.what();
}

TEST_F(ContentFaultsTest, TemplateChecksNameTheFileTheTemplateCameFromAndTheComponent) {
    const std::pair<std::string, std::string> bad = {
        "templates/a.json",
        R"({"templates": [{"name": "Bad", "components": [{"type": "CheckedProbe", "count": 0}]}]})"};
    const std::pair<std::string, std::string> good = {
        "templates/b.json",
        R"({"templates": [{"name": "Good", "components": [{"type": "CheckedProbe", "count": 2}]}]})"};
    // Both orders are tried because a loader that simply named the first or the last file it read
    // would be right in one of them.
    for (const auto& files : {std::vector{bad, good}, std::vector{good, bad}}) {
        SCOPED_TRACE(files.front().first + " first");
        try {
            Content::LoadTemplatesFromTexts(files);
            ADD_FAILURE() << "loaded without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "templates/a.json") << e.what();
            EXPECT_EQ(e.object(), "Bad");
            EXPECT_EQ(e.field(), "CheckedProbe.count");
        }
    }
}

// In either order one template names the other before it has been read, so both targets can be
// settled only once both texts are in. The layouts cover the two orders within one file and across
// two.
TEST_F(ContentFaultsTest, TemplatesNamingEachOtherResolveInEitherOrder) {
    const std::string a = R"({"name": "A", "components": [{"type": "ReflectProbe", "target": "template:B"}]})";
    const std::string b = R"({"name": "B", "components": [{"type": "ReflectProbe", "target": "template:A"}]})";
    const std::vector<std::vector<std::pair<std::string, std::string>>> layouts = {
        {{"templates/one.json", R"({"templates": [)" + a + "," + b + "]}"}},
        {{"templates/one.json", R"({"templates": [)" + b + "," + a + "]}"}},
        {{"templates/a.json", R"({"templates": [)" + a + "]}"}, {"templates/b.json", R"({"templates": [)" + b + "]}"}},
        {{"templates/b.json", R"({"templates": [)" + b + "]}"}, {"templates/a.json", R"({"templates": [)" + a + "]}"}},
    };
    for (const auto& files : layouts) {
        SCOPED_TRACE(files.front().second);
        Content::LoadTemplatesFromTexts(files);
        GameObject* ta = Content::Template("A");
        GameObject* tb = Content::Template("B");
        ASSERT_TRUE(ta && tb);
        // Compares addresses: each target must be the loaded template itself, not a copy of it.
        EXPECT_EQ(ta->GetComponent<ReflectProbe>()->target.get(), tb);
        EXPECT_EQ(tb->GetComponent<ReflectProbe>()->target.get(), ta);
    }
}

}  // namespace

// A component with a required field, and a list of records with one.
struct PricedItem {
    int coins = 0;
    int day = 0;
    static void Reflect(TypeBuilder<PricedItem>& t) {
        // Required applies to the field added just before it, so coins must be given and day may
        // be left out.
        t.Field("day", &PricedItem::day).Field("coins", &PricedItem::coins).Required();
    }
};
class RequiredProbe : public Component {
public:
    int price = 0;
    int extra = 0;
    std::vector<PricedItem> items;
    static void Reflect(TypeBuilder<RequiredProbe>& t) {
        t.Field("price", &RequiredProbe::price)
            .Required()
            .Field("extra", &RequiredProbe::extra)
            .Field("items", &RequiredProbe::items);
    }
};
TOLVANE_REGISTER_COMPONENT(RequiredProbe);

namespace {

TEST_F(ContentFaultsTest, RequiredFieldsLeftOutAreNamed) {
    const auto scene = [](const std::string& fields) {
        return R"({"objects": [{"name": "Shop", "components": [{"type": "ReflectProbe"}, {"type": "RequiredProbe", )" +
               fields + "}]}]}";
    };
    struct Case {
        std::string fields;
        const char* field;  // empty: it loads
    };
    // What counts is presence, not value: the price of 0 is accepted in the last case, which fails
    // at the second item, index 1, for its missing coins.
    const Case cases[] = {
        {R"("price": 3, "items": [{"coins": 1}, {"day": 2, "coins": 5}])", ""},
        {R"("extra": 1)", "RequiredProbe.price"},
        {R"("price": 0, "items": [{"coins": 1}, {"day": 2}])", "RequiredProbe.items[1].coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto [failed, e] = BuildError(scene(c.fields));
        EXPECT_EQ(failed, *c.field != 0) << e.what();
        if (!failed) continue;
        EXPECT_EQ(e.object(), "Shop");
        EXPECT_EQ(e.field(), c.field);
        EXPECT_NE(std::string(e.what()).find("is required and left out"), std::string::npos) << e.what();
    }
}

TEST_F(ContentFaultsTest, ANumberThatDoesNotParseIsNamedByItsComponentOnceItsTypeIsKnown) {
    const auto scene = [](const std::string& second) {
        // The faulty component sits at index 1, behind a ReflectProbe, and its object lies one
        // level down, so the expected names can show both an index and a path, Top/Label.
        return R"({"objects": [{"name": "Top", "children": [{"name": "Label", "components": [{"type": "ReflectProbe"}, )" +
               second + "]}]}]}";
    };
    // A fault inside an array adds its index to the field: in [1, -] the bad element is the one at
    // 1.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"type": "CheckedProbe", "ratio": 1e400})", "CheckedProbe.ratio"},
        {R"({"type": "CheckedProbe", "ratio": [1, -]})", "CheckedProbe.ratio[1]"},
        // Before its type nothing says what the component is.
        {R"({"ratio": 1e400, "type": "CheckedProbe"})", "components[1].ratio"},
    };
    for (const auto& [second, field] : cases) {
        SCOPED_TRACE(second);
        auto [failed, e] = BuildError(scene(second));
        ASSERT_TRUE(failed);
        EXPECT_EQ(e.object(), "Top/Label");
        EXPECT_EQ(e.field(), field);
    }
}

}  // namespace
