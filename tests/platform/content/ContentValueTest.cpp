// The content reader the field readers go through: kinds, look-ups that miss, members in order
// of their names, and the text messages quote.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/content/ContentDocument.h"
#include "platform/content/ContentValue.h"

using namespace platform;

namespace {

// The name is only a label for the text. Callers keep the returned document in a local for as long
// as they use values taken from it.
ContentDocument Parse(const std::string& text) { return ContentDocument::Parse("test.json", text); }

TEST(ContentValueTest, EachValueHasItsKindAndALookUpThatMissesIsAbsent) {
    const ContentDocument doc =
        Parse(R"({"n": null, "b": true, "i": -3, "u": 7, "f": 2.5, "s": "text", "a": [1, "x"], "o": {"k": 1}})");
    const ContentValue root = doc.root();
    using K = ContentValue::Kind;
    // Whole numbers have two kinds: -3 is Integer and 7 is Unsigned. A member that is not there is
    // Absent, which is distinct from one written as null.
    const std::vector<std::pair<const char*, K>> cases = {{"n", K::Null},     {"b", K::Bool},   {"i", K::Integer},
                                                          {"u", K::Unsigned}, {"f", K::Float},  {"s", K::String},
                                                          {"a", K::Array},    {"o", K::Object}, {"missing", K::Absent}};
    for (const auto& [key, kind] : cases) EXPECT_EQ(root[key].kind(), kind) << key;

    // IsInteger accepts the Unsigned kind as well, so callers need not ask about both; 2.5 is a
    // number but no integer.
    EXPECT_TRUE(root["u"].IsInteger());
    EXPECT_TRUE(root["u"].IsNumber());
    EXPECT_FALSE(root["f"].IsInteger());
    EXPECT_FALSE(root["missing"].IsNull());
    EXPECT_EQ(root["i"].Integer(), -3);
    EXPECT_EQ(root["u"].Unsigned(), 7u);
    EXPECT_EQ(root["i"].Number(), -3.0);
    EXPECT_EQ(root["f"].Number(), 2.5);
    EXPECT_EQ(root["s"].String(), "text");
    EXPECT_TRUE(root["b"].Bool());
    ASSERT_EQ(root["a"].size(), 2u);
    EXPECT_EQ(root["a"][1].String(), "x");
    EXPECT_EQ(root["o"]["k"].Integer(), 1);
    // Members of what is no object miss rather than fail.
    EXPECT_FALSE(root["a"]["k"].Exists());
    EXPECT_FALSE(root["s"].Has("k"));
    // A look-up on an absent value is absent again, so look-ups can be chained without a check at
    // each step.
    EXPECT_FALSE(root["missing"]["k"].Exists());
    EXPECT_EQ(root["s"].size(), 0u);
}

// The text has zeta, alpha, mid, and the walk gives alpha, mid, zeta. An empty object, a list and
// an absent value all start at their end, so a loop over them runs zero times.
TEST(ContentValueTest, MembersGoInOrderOfTheirNamesAndNoneForWhatIsNoObject) {
    const ContentDocument doc = Parse(R"({"obj": {"zeta": 1, "alpha": 2, "mid": 3}, "empty": {}, "list": [1, 2]})");
    std::vector<std::pair<std::string, long long>> seen;
    const ContentValue obj = doc.root()["obj"];
    for (auto it = obj.begin(); it != obj.end(); ++it) seen.emplace_back(it.key(), it.value().Integer());
    const std::vector<std::pair<std::string, long long>> expected = {{"alpha", 2}, {"mid", 3}, {"zeta", 1}};
    EXPECT_EQ(seen, expected);
    for (const char* key : {"empty", "list", "missing"}) {
        const ContentValue v = doc.root()[key];
        EXPECT_TRUE(v.begin() == v.end()) << key;
    }
}

TEST(ContentValueTest, TextIsCompactJsonAndNumbersReadAsBefore) {
    const ContentDocument doc = Parse("{\"b\": [1, 2.5, \"x\", null],\n \"a\": {\"k\": true}, \"big\": 1e39}");
    // Line breaks and spaces go and members are sorted. 1e39 is beyond a float's range yet
    // survives, so numbers are held as doubles.
    EXPECT_EQ(doc.root().Text(), R"({"a":{"k":true},"b":[1,2.5,"x",null],"big":1e+39})");
    EXPECT_EQ(doc.root()["big"].Text(), "1e+39");
    // 0.1f widened to a double is not quite 0.1, and the text shows all its digits. A whole value
    // such as 3600 still gets ".0".
    EXPECT_EQ(ContentValue::NumberText(0.1f), "0.10000000149011612");
    EXPECT_EQ(ContentValue::NumberText(3600), "3600.0");
    EXPECT_EQ(ContentValue().Text(), "");
}

TEST(ContentValueTest, ViewsStayValidWhenTheDocumentMoves) {
    ContentDocument doc = Parse(R"({"s": "kept"})");
    // Taken before the move and read after it, so the view must refer to storage that passes to
    // the new document, not to the doc object itself.
    const ContentValue s = doc.root()["s"];
    const ContentDocument moved = std::move(doc);
    EXPECT_EQ(s.String(), "kept");
    EXPECT_EQ(moved.root()["s"].String(), "kept");
}

}  // namespace
