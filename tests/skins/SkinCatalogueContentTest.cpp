/*
 * Checks the shipped skin catalogue from both sides: that its contents are sound, and that bad
 * edits to it are refused. The first test reads the "Services" template as loaded and walks its
 * container in order, comparing prices, body sizes, paint and trail positions. The second works on
 * the template files as JSON: for each case it parses them afresh, changes one value, loads the
 * resulting texts and compares the file, object, field and message of the error raised. It ends by
 * loading the same files without an edit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/content/ContentError.h"

#include "services/ServicesTestKit.h"
#include "skins/SkinContainer.h"

namespace {

class SkinCatalogueContentTest : public servicestest::ServicesFixture {};

// The colour covering most of the surface is the car's paint.
platform::Color Paint(const platform::Mesh& mesh) {
    // Keyed by exact colour, so two shades that differ in the last bit are summed apart. A
    // triangle counts wholly under the colour of its first corner.
    std::map<std::tuple<float, float, float>, float> area;
    // Adding to i rather than subtracting from the unsigned size keeps an empty mesh from wrapping
    // round. An incomplete last triple is left out: with 7 indices the loop takes 0 and 3, then
    // stops at 6.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        // Half the length of the cross product of two edges is the triangle's area: edges of 2 and
        // 3 at a right angle add 3.
        area[{a.color.r, a.color.g, a.color.b}] +=
            platform::Vector3::Cross(b.position - a.position, c.position - a.position).magnitude() * 0.5f;
    }
    // The mesh must have at least one whole triangle, since the result is read from this entry. On
    // a tie the colour that sorts first stays.
    auto best = area.begin();
    for (auto it = area.begin(); it != area.end(); ++it)
        if (it->second > best->second) best = it;
    return {std::get<0>(best->first), std::get<1>(best->first), std::get<2>(best->first)};
}

TEST_F(SkinCatalogueContentTest, SixOrMoreDistinctCarsOnARisingPriceCurve) {
    const platform::GameObject* services = platform::Content::Template("Services");
    ASSERT_NE(services, nullptr);
    const auto* container = services->GetComponent<Tolvane::SkinContainer>();
    ASSERT_NE(container, nullptr);
    const auto& skins = container->SkinInforContainers();
    ASSERT_GE(skins.size(), 6u);
    EXPECT_EQ(skins[0]->SkinPrice(), 0);

    std::set<std::tuple<float, float, float>> paints;
    std::set<std::tuple<float, float, float>> shapes;
    // Starts below zero so that the free first skin passes the same strict comparison as the
    // others; two equal prices in a row fail.
    int previousPrice = -1;
    for (const auto& ref : skins) {
        const SkinController& skin = *ref;
        SCOPED_TRACE(skin.skinName);
        EXPECT_GT(skin.SkinPrice(), previousPrice);
        previousPrice = skin.SkinPrice();

        const platform::MeshRenderer* body = skin.GetMeshFilter(0);
        ASSERT_TRUE(body && body->mesh);
        // One renderer has to answer for both the mesh and the material.
        EXPECT_EQ(skin.GetMeshRender(0), body);
        EXPECT_NE(skin.Material(), nullptr);
        const platform::Bounds b = body->mesh->bounds();
        // About 1.2 wide, 1 high, 2 long, standing on its origin, centred across.
        EXPECT_NEAR(b.size().x, 1.2f, 0.1f);
        // The tolerances allow 0.7 to 1.1 in height and 1.8 to 2.3 in length, which leaves room
        // for the shapes to differ.
        EXPECT_NEAR(b.size().y, 0.9f, 0.2f);
        EXPECT_NEAR(b.size().z, 2.05f, 0.25f);
        EXPECT_NEAR(b.min().y, 0.f, 1e-3f);
        EXPECT_NEAR(b.center.x, 0.f, 1e-3f);
        // Compared exactly, so a difference in one dimension is enough to make a new shape.
        shapes.insert({b.size().x, b.size().y, b.size().z});
        const platform::Color paint = Paint(*body->mesh);
        paints.insert({paint.r, paint.g, paint.b});

        // Trails run from the rear wheels, one each side.
        EXPECT_LT(skin.LeftTrailPos().x, 0.f);
        EXPECT_GT(skin.RightTrailPos().x, 0.f);
        EXPECT_LT(skin.LeftTrailPos().z, 0.f);
        EXPECT_EQ(skin.LeftTrailPos().z, skin.RightTrailPos().z);
    }
    // A set drops repeats: if two of six cars shared a paint, 5 would be compared with 6.
    EXPECT_EQ(paints.size(), skins.size());
    EXPECT_EQ(shapes.size(), skins.size());
}

// The shipped template files, by label, each open to an edit before loading.
std::vector<std::pair<std::string, nlohmann::json>> ShippedTemplates() {
    std::vector<std::pair<std::string, nlohmann::json>> files;
    // The order matters to the refusal test, which picks services by index 2 and skins by index 3.
    for (const char* name : {"course", "pillars", "services", "skins"}) {
        std::ifstream in(platform::Content::Root() + "/templates/" + name + ".json");
        std::stringstream ss;
        ss << in.rdbuf();
        // The label is what a load error gives back as its file. A template that can't be opened
        // leaves an empty text, on which parse throws.
        files.emplace_back(std::string("assets/templates/") + name + ".json", nlohmann::json::parse(ss.str()));
    }
    return files;
}

// Returns a reference into the given document, so assigning through it edits that document in
// place.
nlohmann::json& ComponentOf(nlohmann::json& file, const std::string& object, const std::string& type) {
    for (auto& o : file["templates"])
        if (o.value("name", "") == object)
            for (auto& c : o["components"])
                if (c.value("type", "") == type) return c;
    ADD_FAILURE() << "no " << type << " on " << object;
    // ADD_FAILURE doesn't stop the test, so the caller still needs something valid to write to.
    static nlohmann::json none;
    return none;
}

TEST_F(SkinCatalogueContentTest, NamesThatWouldShareAStoreKeyAndNumbersOutOfRangeAreRefused) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json& skins, nlohmann::json& services)> edit;
        const char* file;
        const char* object;
        const char* field;
        const char* message;
    };
    auto skinName = [](const char* value) {
        // Captures the pointer by value because the edit runs after the outer lambda has returned.
        return [value](nlohmann::json& skins, nlohmann::json&) {
            ComponentOf(skins, "SkinRacer", "SkinController")["skinName"] = value;
        };
    };
    const char* const skins = "assets/templates/skins.json";
    // A fault in a skin's own field is expected against the skins file; a missing or repeated name
    // against the list in the services file, at entry 1.
    const Case cases[] = {
        {"the coin balance's key", skinName("TOTALCOINS"), skins, "SkinRacer", "SkinController.skinName", "TOTALCOINS"},
        {"the sound switch's key", skinName("SOUND_KEY"), skins, "SkinRacer", "SkinController.skinName", "SOUND_KEY"},
        {"the music switch's key", skinName("MUSIC_KEY"), skins, "SkinRacer", "SkinController.skinName", "MUSIC_KEY"},
        {"the saved level's key", skinName("TOLVANE_SAVED_LEVEL"), skins, "SkinRacer", "SkinController.skinName",
         "TOLVANE_SAVED_LEVEL"},
        {"the selected skin's key", skinName("TOLVANE_CURRENT_SKIN"), skins, "SkinRacer", "SkinController.skinName",
         "TOLVANE_CURRENT_SKIN"},
        {"a daily reward's claim key", skinName("CLAIMED_DAY_1"), skins, "SkinRacer", "SkinController.skinName",
         "begins with \"CLAIMED_\""},
        {"a daily reward's time key", skinName("TIME_"), skins, "SkinRacer", "SkinController.skinName",
         "begins with \"TIME_\""},
        {"no name", skinName(""), "assets/templates/services.json", "Services", "SkinContainer.skinInforContainers[1]",
         "has no skinName"},
        {"a name used twice", skinName("SKIN_CLASSIC"), "assets/templates/services.json", "Services",
         "SkinContainer.skinInforContainers[1]", "listed twice"},
        {"a price below 32 bits",
         [](nlohmann::json& skins, nlohmann::json&) {
             // One below the smallest 32-bit integer, so the literal needs 64 bits.
             ComponentOf(skins, "SkinRacer", "SkinController")["skinPrice"] = -2147483649LL;
         },
         skins, "SkinRacer", "SkinController.skinPrice", "got -2147483649"},
        {"a balance beyond 32 bits",
         [](nlohmann::json&, nlohmann::json& services) {
             // The largest unsigned 64-bit value. Read as signed it would turn into -1, so the
             // message must quote it unwrapped.
             ComponentOf(services, "Services", "CoinManager")["initialCoins"] = 18446744073709551615ULL;
         },
         "assets/templates/services.json", "Services", "CoinManager.initialCoins", "got 18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed again for each case, so that one case's edit can't cause the next one's error.
        auto files = ShippedTemplates();
        c.edit(files[3].second, files[2].second);
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& [label, doc] : files) texts.emplace_back(label, doc.dump());
        try {
            platform::Content::LoadTemplatesFromTexts(texts);
            ADD_FAILURE() << "loaded without complaint";
        } catch (const platform::ContentError& e) {
            EXPECT_EQ(e.file(), c.file) << e.what();
            EXPECT_EQ(e.object(), c.object) << e.what();
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Unedited, they load.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [label, doc] : ShippedTemplates()) texts.emplace_back(label, doc.dump());
    EXPECT_NO_THROW(platform::Content::LoadTemplatesFromTexts(texts));
}

}  // namespace
