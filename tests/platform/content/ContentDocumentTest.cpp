// The content parser against the JSON library the loaders were first written on: the same texts
// accepted and refused, the same values, members and text written back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/content/ContentDocument.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentParse.h"
#include "platform/content/ContentValue.h"

using namespace platform;
using Json = nlohmann::json;

namespace {

const char* const kLabel = "test.json";

// Whether our value is the library's: kind, value, elements, members in order and found by name
// (`deep`: the elements and members too).
::testing::AssertionResult Same(ContentValue ours, const Json& theirs, const std::string& path = "root",
                                bool deep = true) {
    using K = ContentValue::Kind;
    K kind = K::Absent;
    switch (theirs.type()) {
        case Json::value_t::null: kind = K::Null; break;
        case Json::value_t::boolean: kind = K::Bool; break;
        case Json::value_t::number_integer: kind = K::Integer; break;
        case Json::value_t::number_unsigned: kind = K::Unsigned; break;
        case Json::value_t::number_float: kind = K::Float; break;
        case Json::value_t::string: kind = K::String; break;
        case Json::value_t::array: kind = K::Array; break;
        case Json::value_t::object: kind = K::Object; break;
        default: break;
    }
    const auto fail = [&](const std::string& what) {
        return ::testing::AssertionFailure()
               << path << ": " << what << " (ours " << ours.Text() << ", theirs " << theirs.dump() << ")";
    };
    if (ours.kind() != kind) return fail("another kind");
    if (!deep && (kind == K::Array || kind == K::Object))
        return ours.size() == theirs.size() ? ::testing::AssertionSuccess() : fail("another size");
    switch (kind) {
        case K::Bool:
            if (ours.Bool() != theirs.get<bool>()) return fail("another boolean");
            break;
        case K::Integer:
            if (ours.Integer() != theirs.get<long long>()) return fail("another number");
            break;
        case K::Unsigned:
            if (ours.Unsigned() != theirs.get<unsigned long long>()) return fail("another number");
            break;
        case K::Float:
            if (ours.Number() != theirs.get<double>() ||
                std::signbit(ours.Number()) != std::signbit(theirs.get<double>()))
                return fail("another number");
            break;
        case K::String:
            if (ours.String() != theirs.get_ref<const std::string&>()) return fail("another string");
            break;
        case K::Array:
            if (ours.size() != theirs.size()) return fail("another size");
            for (size_t i = 0; i < theirs.size(); ++i)
                if (auto r = Same(ours[i], theirs[i], path + "[" + std::to_string(i) + "]"); !r) return r;
            break;
        case K::Object: {
            if (ours.size() != theirs.size()) return fail("another size");
            auto it = ours.begin();
            for (const auto& [key, value] : theirs.items()) {
                if (it == ours.end() || it.key() != key) return fail("members in another order at \"" + key + "\"");
                if (auto r = Same(it.value(), value, path + "." + key); !r) return r;
                if (auto r = Same(ours[key], value, path + "[\"" + key + "\"]", false); !r) return r;
                ++it;
            }
            if (it != ours.end()) return fail("more members");
            break;
        }
        default: break;
    }
    return ::testing::AssertionSuccess();
}

// Parses `text` both ways and says how they differ, if they do.
::testing::AssertionResult Agree(const std::string& text) {
    const bool theyAccept = Json::accept(text);
    try {
        const ContentDocument doc = ContentDocument::Parse(kLabel, text);
        if (!theyAccept) return ::testing::AssertionFailure() << "accepted, which the library refuses";
        const Json theirs = Json::parse(text);
        if (auto r = Same(doc.root(), theirs); !r) return r;
        if (doc.root().Text() != theirs.dump())
            return ::testing::AssertionFailure() << "writes " << doc.root().Text() << ", the library " << theirs.dump();
    } catch (const ContentError& e) {
        if (theyAccept) return ::testing::AssertionFailure() << "refused, which the library accepts: " << e.what();
        const std::string what = e.what();
        if (e.field().find('\0') != std::string::npos) return ::testing::AssertionSuccess();  // what() ends there
        if (what.find("does not parse: line ") == std::string::npos &&
            what.find("number out of range at line ") == std::string::npos)
            return ::testing::AssertionFailure() << "refused with an odd message: " << what;
    }
    return ::testing::AssertionSuccess();
}

// Strings with byte escapes spelled out, so that the table below reads.
std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

std::vector<std::string> Tricky() {
    std::vector<std::string> t = {
        // Values of every kind, and numbers at the edges of the whole kinds and of a double.
        "{}", "[]", "0", "-0", "-0.0", "0.0", "1.5e3", "1E-2", "1e+2", "-1e-2", "true", "false", "null", "\"\"", "0.1",
        "2.5", "100", "3600.0", "1e39", "1e15", "1e16", "1e-5", "123.456e-7", "18446744073709551615",
        "18446744073709551616", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "123456789012345678901234567890", "1.7976931348623157e308", "4.9e-324",
        "2.2250738585072011e-308", "1e-400", "-1e-400", "0.30000000000000004", "5e-324", "100000000000000000000000.5",
        // Strings: escapes, control characters, UTF-8 as is and from escapes, surrogate pairs.
        R"(" \" \\ \/ \b \f \n \r \t ")", R"("\u0000\u0001\u001f\u007f\u0080")", R"("\u00e9\u20AC\ud83d\ude00")",
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"", R"("\uD834\uDD1E x")", "\"\x7F\"",
        // Members: names in byte order, the last of equal names, names alike in their first bytes.
        R"({"b": 1, "a": 2, "b": 3})", R"({"": 1, " ": 2, "a": {"a": {}}})", R"({"a\u0000b": 1, "a": 2, "a\u0000": 3})",
        R"({"\u00e9": 1, "z": 2, "Z": 3, "~": 4})",
        R"({"abcdefghij": 1, "abcdefghia": 2, "abcdefgh": 3, "abcdefg": 4, "abcdefgh": 5, "abcdefghi\u00e9": 6})",
        R"({"k": [1, {"k": [2, {"k": []}]}], "j": {"x": {"y": null}}, "k": "last"})",
        R"([1, [2, [3, []]], {"x": {}}, [], [[]], "s", -1, 2.0])",
        // Space around everything, and a byte-order mark before it.
        " \n\t\r[ 1 , 2 ]\n ", "\xEF\xBB\xBF{\"a\": 1}", "\xEF\xBB\xBF \n[]",
        // Refused: nothing, commas and colons out of place, numbers JSON does not write.
        "", " ", "\n", "[1,]", "{\"a\": 1,}", "[1 2]", "{\"a\" 1}", "{a: 1}", "{\"a\": 1 \"b\": 2}", "{\"a\"}", "[,1]",
        "01", "-01", "00", "1.", ".5", "1e", "1e+", "1.e5", "-", "+1", "--1", "NaN", "Infinity", "-Infinity", "0x10",
        "1e400", "-1e400", "[1e309]", "{\"a\": [0, 2e308]}",
        // Refused: literals cut short or run on, strings unended, bad escapes, raw control characters.
        "tru", "nul", "fals", "truex", "True", "\"abc", "\"\\q\"", "\"\\u12\"", "\"\\u12g4\"", "\"\\\"", "\"\t\"",
        "\"a\nb\"", Bytes({'"', 0x01, '"'}), Bytes({'"', 0x1F, '"'}),
        // Refused: lone surrogates in escapes and ill-formed UTF-8.
        R"("\uD800")", R"("\uDC00")", R"("\uD800\u0041")", R"("\uD800x")", R"("\uDBFF\uDBFF")",
        Bytes({'"', 0xC0, 0x80, '"'}), Bytes({'"', 0xC1, 0xBF, '"'}), Bytes({'"', 0xE0, 0x9F, 0xBF, '"'}),
        Bytes({'"', 0xED, 0xA0, 0x80, '"'}), Bytes({'"', 0xF0, 0x8F, 0xBF, 0xBF, '"'}),
        Bytes({'"', 0xF4, 0x90, 0x80, 0x80, '"'}), Bytes({'"', 0xF5, 0x80, 0x80, 0x80, '"'}), Bytes({'"', 0x80, '"'}),
        Bytes({'"', 0xE2, 0x82, '"'}), Bytes({'"', 0xC3}), Bytes({'"', 0xFF, '"'}),
        // Refused: whatever follows the value, comments, a mark cut short, a mark alone.
        "[1]x", "[1] [2]", "{\"a\": 1}}", "]", "[", "{", "[1", "{\"a\": ", "// c\n1", "/* c */ 1", "[1, /* c */ 2]",
        "\xEF\xBB", "\xEF\xBB\xBF", "\xEF\xBB\xBE[]", " \xEF\xBB\xBF[]"};
    // An object too large for the small sort, its names falling and repeated.
    std::string large = "{";
    for (int i = 0; i < 90; ++i)
        large += (i ? "," : "") + std::string("\"key") + std::to_string(45 - i % 45) + "\": " + std::to_string(i);
    t.push_back(large + "}");
    return t;
}

TEST(ContentDocumentTest, ParsesAndWritesAsTheLibraryOnTrickyTexts) {
    for (const std::string& text : Tricky()) EXPECT_TRUE(Agree(text)) << text;
}

TEST(ContentDocumentTest, ParsesEveryContentFileAsTheLibrary) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TOLVANE_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = ReadContentFile(entry.path(), entry.path().string());
        EXPECT_TRUE(Agree(text)) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 5u);
}

// Small texts with bytes changed, dropped and repeated: whatever the parser makes of them, the
// library makes the same.
TEST(ContentDocumentTest, AgreesWithTheLibraryOnMangledTexts) {
    std::vector<std::string> seeds = Tricky();
    seeds.push_back(R"({"objects": [{"name": "A", "components": [{"type": "P", "v": [1, -2.5e-3, "\u00e9x"]}]}]})");
    const std::string alphabet = "{}[],:\"\\/ \n-+.0123456789eEtrufalsn\xC3\xA9\xED\xA0\xF0\x9F\x80\xBFu";
    std::mt19937 random(7);
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[random() % seeds.size()];
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
            const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: text.insert(at, 1, c); break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = c;
                    break;
            }
        }
        const ::testing::AssertionResult r = Agree(text);
        EXPECT_TRUE(r) << text;
        if (!r && ++failures > 10) break;
    }
}

TEST(ContentDocumentTest, RefusesWhatTheLibraryLetThrough) {
    // The library takes a NUL byte for the end of the text; content has no business with one.
    for (const std::string& text : {std::string("[1]\0x", 5), std::string("{\"a\": 1}\0", 9)}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ContentDocument::Parse(kLabel, text), ContentError);
    }
    // Nesting: the bound itself parses, one more level does not.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(ContentDocument::Parse(kLabel, nested(kMaxJsonDepth)));
    EXPECT_THROW(ContentDocument::Parse(kLabel, nested(kMaxJsonDepth + 1)), ContentError);
}

TEST(ContentDocumentTest, FaultsNameTheLineTheObjectAndTheField) {
    struct Case {
        const char* text;
        const char* object;
        const char* field;
        const char* message;  // the start of what follows the field
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  }", "", "a", "does not parse: line 3, column 3"},
        {"[1, 2,\n x]", "", "[2]", "does not parse: line 2, column 2"},
        {"[[1], [2], x]", "", "[2]", "does not parse: line 1, column 12"},
        {"[[1], [2, x]]", "", "[1][1]", "does not parse"},
        {"{\"a\": 1, \"b\" 2}", "", "b", "does not parse"},
        {"{\"a\": {\"b\": [true, nul]}}", "", "a.b[1]", "does not parse"},
        {"{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"x\": \"\\q\"}]}", "A/B", "x", "does not parse"},
        {R"({"objects": [{"name": "A", "components": [{"type": "P", "v": [1, 2, 3 4]}]}]})", "A", "P.v[3]",
         "does not parse"},
        {"[0,\n\n  -1e400]", "", "[1]", "number out of range at line 3: -1e400"},
        {"\"\\uD800\"", "", "", "does not parse: line 1, column 8"},
        {"", "", "", "does not parse: line 1, column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ContentDocument::Parse(kLabel, c.text);
            ADD_FAILURE() << "parsed without complaint";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), kLabel);
            EXPECT_EQ(e.object(), c.object);
            EXPECT_EQ(e.field(), c.field);
            const std::string what = e.what();
            const size_t after = what.find(c.message);
            EXPECT_NE(after, std::string::npos) << what;
        }
    }
}

TEST(ContentDocumentTest, WrongKindsAndMissingElementsAreNoCrash) {
    const ContentDocument doc = ContentDocument::Parse(kLabel, R"({"a": [1], "s": "x", "t": true})");
    const ContentValue root = doc.root();
    EXPECT_THROW(root["s"].Bool(), std::exception);
    EXPECT_THROW(root["t"].String(), std::exception);
    EXPECT_THROW(root["a"].Number(), std::exception);
    EXPECT_EQ(root["t"].Number(), 1.0) << "a boolean reads as a number, as it always has";
    EXPECT_FALSE(root["a"][1].Exists());
    EXPECT_FALSE(root["s"][0].Exists());
    EXPECT_TRUE(ContentDocument().root().IsNull()) << "an empty document";
}

}  // namespace
