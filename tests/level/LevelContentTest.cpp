/*
 * Checks the shipped level data for order, difficulty and fit with the rest of the content. Some
 * tests load the level scene and compare its configs sorted by first level, so the order in the
 * file doesn't matter. One edits the scene's JSON in memory and expects the loader to refuse it
 * with an error naming the exact field. The last ones read templates and meshes straight from
 * their files to compare times and heights.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "level/LevelTestKit.h"
#include "platform/content/ContentError.h"
#include "platform/core/Scene.h"

using Json = nlohmann::json;
using Tolvane::LevelConfig;
using Tolvane::PillarDirection;

namespace {

class LevelContentTest : public leveltest::LevelFixture {
protected:
    // Parsed anew from disk on each call, so a caller can edit its copy without affecting the file
    // or another case.
    static Json ShippedScene() {
        std::ifstream in(platform::Content::Root() + "/scenes/Ingame.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return Json::parse(ss.str());
    }
    // Gives a reference into the scene passed in, so edits made through it change that scene. Only
    // the object's first component is reachable this way. An unknown name is recorded as a test
    // failure, and a null value is returned so that the caller still has something to refer to.
    static Json& Component(Json& scene, const std::string& object) {
        for (Json& o : scene["objects"])
            if (o.value("name", "") == object) return o["components"][0];
        ADD_FAILURE() << "no object " << object;
        static Json none;
        return none;
    }
    // The error the loader gives for the scene, or "" when it loads.
    static std::string LoadError(const Json& scene) {
        // The content is built into a throwaway scene that goes away on return. Only a
        // ContentError counts as a rejection; another exception type would escape and fail the
        // test.
        platform::Scene scratch("Ingame", false);
        try {
            // The edited JSON is turned back into text so that it goes through the loader's own
            // parsing. The path is the one expected in the error messages.
            platform::Content::BuildFromText("assets/scenes/Ingame.json", scene.dump(), scratch);
        } catch (const platform::ContentError& e) {
            return e.what();
        }
        return "";
    }
    static std::vector<LevelConfig> ShippedConfigs() {
        // Returns a copy, which the tests can sort without disturbing the level. If the scene
        // doesn't load the list is empty, and the size checks in the sorting tests report it.
        IngameManager* level = LoadIngame();
        return level ? level->listLevelConfig : std::vector<LevelConfig>{};
    }
    static int Rights(const LevelConfig& c) {
        return static_cast<int>(std::count_if(c.listPillarConfig.begin(), c.listPillarConfig.end(), [](const auto& p) {
            return p.pillarDirection == PillarDirection::RIGHT;
        }));
    }
    static float MeanDistance(const LevelConfig& c) {
        // Uses the midpoint of each range, so 10 to 12 counts as 11. The list must not be empty,
        // because the sum is divided by its size.
        float sum = 0;
        for (const auto& p : c.listPillarConfig)
            sum += 0.5f * static_cast<float>(p.minPillarDistance + p.maxPillarDistance);
        return sum / static_cast<float>(c.listPillarConfig.size());
    }
    // The largest size class a level can draw: the widest pillar it may show.
    static int WidestSize(const LevelConfig& c) {
        // Relies on the size values growing with the width. A list without entries gives 0, the
        // lowest value.
        int widest = 0;
        for (const auto& f : c.listPillarSizeTypeFrequency)
            widest = std::max(widest, static_cast<int>(f.pillarSizeType));
        return widest;
    }
};

TEST_F(LevelContentTest, ShippedLevelsCoverEveryLevelFromOneUpWithoutAGap) {
    std::vector<LevelConfig> configs = ShippedConfigs();
    ASSERT_GE(configs.size(), 3u);
    std::sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) { return a.minLevel < b.minLevel; });
    EXPECT_LE(configs.front().minLevel, 1);
    // Wider than int, so that reaching INT_MAX leaves room to spare.
    long long coveredTo = configs.front().minLevel;  // every level below this is covered
    for (const LevelConfig& c : configs) {
        // A band may start where the earlier ones ended but no later: after an end of 10, a start
        // at 10 passes and 11 is reported as a gap. Taking the maximum afterwards keeps the reach
        // when a band lies inside an earlier one.
        EXPECT_LE(c.minLevel, coveredTo) << "gap before level " << c.minLevel;
        coveredTo = std::max<long long>(coveredTo, c.maxLevel);
    }
    // The saved level can climb to the largest int, so the last band has to reach that far.
    EXPECT_EQ(coveredTo, INT_MAX);
    // A level whose config has no pillars would have nothing to play.
    for (const LevelConfig& c : configs) EXPECT_FALSE(c.listPillarConfig.empty()) << "levels from " << c.minLevel;
}

TEST_F(LevelContentTest, ShippedLevelsGetLongerNarrowerFasterWithMoreRightTurns) {
    std::vector<LevelConfig> configs = ShippedConfigs();
    ASSERT_GE(configs.size(), 3u);
    std::sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) { return a.minLevel < b.minLevel; });
    // Neighbouring bands may be equal in length, turns, distance, speed and width, but must not
    // get easier. Only the background has to differ from one band to the next.
    for (size_t i = 1; i < configs.size(); ++i) {
        const LevelConfig& a = configs[i - 1];
        const LevelConfig& b = configs[i];
        SCOPED_TRACE("levels from " + std::to_string(b.minLevel));
        EXPECT_GE(b.listPillarConfig.size(), a.listPillarConfig.size());
        EXPECT_GE(Rights(b), Rights(a));
        EXPECT_GE(MeanDistance(b), MeanDistance(a));
        EXPECT_GE(b.minRoadPathScalingSpeed, a.minRoadPathScalingSpeed);
        EXPECT_GE(b.maxRoadPathScalingSpeed, a.maxRoadPathScalingSpeed);
        EXPECT_LE(WidestSize(b), WidestSize(a));
        EXPECT_NE(b.backgroundColor, a.backgroundColor);
    }
    const LevelConfig& first = configs.front();
    const LevelConfig& last = configs.back();
    // The loop above would accept bands that are all alike, so the first and last are compared
    // strictly to prove that the difficulty does rise.
    EXPECT_LT(first.listPillarConfig.size(), last.listPillarConfig.size());
    EXPECT_LT(Rights(first), Rights(last));
    // The ranges must not even touch: the fastest road of the first band is slower than the
    // slowest of the last.
    EXPECT_LT(first.maxRoadPathScalingSpeed, last.minRoadPathScalingSpeed);
    EXPECT_EQ(WidestSize(first), static_cast<int>(Tolvane::PillarSizeType::HUGE));
    EXPECT_LE(WidestSize(last), static_cast<int>(Tolvane::PillarSizeType::NORMAL));
}

TEST_F(LevelContentTest, LoaderRejectsContentTheCourseCannotServe) {
    // The untouched scene has to load, or the errors below could come from something other than
    // the edit.
    ASSERT_EQ(LoadError(ShippedScene()), "");
    struct Case {
        const char* name;
        // Applied to a fresh copy of the shipped scene, so an edit need not be undone.
        std::function<void(Json&)> edit;
        const char* field;    // in the message, after "field"
        const char* message;  // part of the message
    };
    auto level = [](Json& s) -> Json& { return Component(s, "Level"); };
    auto pools = [](Json& s) -> Json& { return Component(s, "Pools"); };
    // A field ending in a quote must match to its end: listLevelConfig followed by a quote can't
    // be satisfied by an error about listLevelConfig[0]. Without the quote it is a prefix and
    // leaves the rest of the path open, as in the centre square case, where any level may be
    // named.
    const Case cases[] = {
        {"no FORWARD pillar",
         [&](Json& s) {
             for (Json& p : level(s)["listLevelConfig"][2]["listPillarConfig"]) p["pillarDirection"] = "RIGHT";
         },
         "IngameManager.listLevelConfig[2].listPillarConfig", "FORWARD"},
        {"size without a template",
         [&](Json& s) {
             Json& rock = pools(s)["pillarTypeDatas"][1]["pillarControls"];
             // The template has to be present in the shipped list, because erase needs a valid
             // position.
             rock.erase(std::find(rock.begin(), rock.end(), Json("template:PillarRockBig")));
         },
         "IngameManager.listLevelConfig[0].listPillarSizeTypeFrequency[1]", "no BIG ROCK pillar"},
        {"no NORMAL first pillar",
         [&](Json& s) {
             // The first pillar stands under the character whatever level is played, so the error
             // names the whole list and not one entry.
             Json& ice = pools(s)["pillarTypeDatas"][3]["pillarControls"];
             ice.erase(std::find(ice.begin(), ice.end(), Json("template:PillarIceNormal")));
         },
         "IngameManager.listLevelConfig\"", "no NORMAL ICE pillar"},
        {"no finish pillar", [&](Json& s) { pools(s)["pillarTypeDatas"][2]["finishedPillarControl"] = nullptr; },
         "IngameManager.listLevelConfig\"", "no SAND finish pillar"},
        {"no MEDIUM centre square", [&](Json& s) { pools(s)["centerPillarControllers"].erase(2); },
         "IngameManager.listLevelConfig[", "no MEDIUM centre square"},
        {"no fading square", [&](Json& s) { Component(s, "Effects")["fadingSquareControllers"].erase(4); },
         "IngameManager.listLevelConfig[0]", "no HUGE fading square"},
        {"pillar filed under another surface",
         [&](Json& s) { pools(s)["pillarTypeDatas"][0]["pillarControls"][0] = "template:PillarIceSmall"; },
         "PoolManager.pillarTypeDatas[0].pillarControls[0]\"", "of ICE, not of GRASS"},
        {"min distance above max",
         [&](Json& s) {
             Json& p = level(s)["listLevelConfig"][1]["listPillarConfig"][0];
             // Both 14 and 12 are within the allowed 10 to 30, so only their order can cause the
             // error.
             p["minPillarDistance"] = 14;
             p["maxPillarDistance"] = 12;
         },
         "IngameManager.listLevelConfig[1].listPillarConfig[0].minPillarDistance", "above"},
        {"distance beyond 30",
         [&](Json& s) { level(s)["listLevelConfig"][0]["listPillarConfig"][3]["maxPillarDistance"] = 31; },
         "IngameManager.listLevelConfig[0].listPillarConfig[3].maxPillarDistance", "from 10 to 30, got 31"},
        {"distance below 10",
         [&](Json& s) { level(s)["listLevelConfig"][0]["listPillarConfig"][0]["minPillarDistance"] = 9; },
         "IngameManager.listLevelConfig[0].listPillarConfig[0].minPillarDistance", "from 10 to 30, got 9"},
        {"frequency below 0.1",
         [&](Json& s) {
             level(s)["listLevelConfig"][4]["listPillarSizeTypeFrequency"][0]["appearanceFrequency"] = 0.05;
         },
         "IngameManager.listLevelConfig[4].listPillarSizeTypeFrequency[0].appearanceFrequency", "from 0.1 to 1"},
        {"frequency above 1",
         [&](Json& s) {
             level(s)["listLevelConfig"][4]["listPillarSizeTypeFrequency"][0]["appearanceFrequency"] = 1.5;
         },
         "IngameManager.listLevelConfig[4].listPillarSizeTypeFrequency[0].appearanceFrequency", "got 1.5"},
        {"no coins", [&](Json& s) { level(s)["listLevelConfig"][0]["maxCoinsOnOneRoad"] = 0; },
         "IngameManager.listLevelConfig[0].maxCoinsOnOneRoad", "from 1 to 20"},
        {"too many coins", [&](Json& s) { level(s)["listLevelConfig"][6]["maxCoinsOnOneRoad"] = 21; },
         "IngameManager.listLevelConfig[6].maxCoinsOnOneRoad", "from 1 to 20"},
        {"speeds swapped",
         [&](Json& s) {
             level(s)["listLevelConfig"][3]["minRoadPathScalingSpeed"] = 130;
             level(s)["listLevelConfig"][3]["maxRoadPathScalingSpeed"] = 90;
         },
         "IngameManager.listLevelConfig[3].minRoadPathScalingSpeed", "above"},
        {"a size beyond the enumeration",
         [&](Json& s) { level(s)["listLevelConfig"][1]["listPillarSizeTypeFrequency"][0]["pillarSizeType"] = 7; },
         "IngameManager.listLevelConfig[1].listPillarSizeTypeFrequency[0].pillarSizeType\"", "from 0 to 4, got 7"},
        {"a direction that is no member",
         [&](Json& s) { level(s)["listLevelConfig"][0]["listPillarConfig"][1]["pillarDirection"] = "UP"; },
         "IngameManager.listLevelConfig[0].listPillarConfig[1].pillarDirection\"", "\"UP\" is not FORWARD or RIGHT"},
        {"a surface given as a negative number",
         [&](Json& s) { pools(s)["pillarTypeDatas"][0]["pillarSurfaceType"] = -1; },
         "PoolManager.pillarTypeDatas[0].pillarSurfaceType\"", "from 0 to 5, got -1"},
        {"a coin count beyond 32 bits",
         [&](Json& s) { level(s)["listLevelConfig"][0]["maxCoinsOnOneRoad"] = 4294967301LL; },
         "IngameManager.listLevelConfig[0].maxCoinsOnOneRoad\"", "got 4294967301"},
        {"a pillar that cannot rise", [&](Json& s) { level(s)["platformMovingUpSpeed"] = 0; },
         "IngameManager.platformMovingUpSpeed\"", "positive"},
    };
    // Several edits go just past a limit, such as 31 where 30 is the highest distance. The coin
    // count 4294967301 is 2 to the power of 32 plus 5: cut to 32 bits it would become 5, which
    // lies within 1 to 20. The loader must therefore check the range before narrowing the number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json scene = ShippedScene();
        c.edit(scene);
        const std::string error = LoadError(scene);
        ASSERT_NE(error, "");
        EXPECT_NE(error.find("assets/scenes/Ingame.json"), std::string::npos) << error;
        // The opening quote anchors the start of the path, so the component name can't match in
        // the middle of a longer one.
        EXPECT_NE(error.find("field \"" + std::string(c.field)), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// What the size draw really gives: r swept over [0, sum] through the draw's own rule. Only the
// lowest and the highest frequency of a list can win it, so the listed sizes say little; the
// shares do. Deeper bands must draw narrower pillars on average, and every size a band lists must
// really come up.
TEST_F(LevelContentTest, ActualSizeSharesMakePillarsNarrowerWithDepth) {
    std::vector<LevelConfig> configs = ShippedConfigs();
    ASSERT_GE(configs.size(), 3u);
    std::sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) { return a.minLevel < b.minLevel; });
    constexpr int kSteps = 200000;
    // Larger than any possible mean, which lies between 0 and 4, so the first band passes.
    double previousMean = 1e9;
    for (const LevelConfig& c : configs) {
        SCOPED_TRACE("levels from " + std::to_string(c.minLevel));
        float sum = 0;
        for (const auto& f : c.listPillarSizeTypeFrequency) sum += f.appearanceFrequency;
        // Indexed by the size's numeric value, hence five slots for 0 to 4.
        double share[5] = {};
        for (int i = 0; i <= kSteps; ++i) {
            // Step 0 gives 0 and the last step gives the whole sum, so both ends of the draw are
            // included. That makes 200001 samples, and weighting each by 1 / (kSteps + 1) lets the
            // shares add up to 1.
            const float r = sum * static_cast<float>(i) / kSteps;
            share[static_cast<int>(IngameManager::PickPillarSizeType(c.listPillarSizeTypeFrequency, r))] +=
                1.0 / (kSteps + 1);
        }
        double mean = 0;
        // The average size value weighted by share: half the draws at 1 and half at 3 give 2. A
        // lower mean stands for narrower pillars.
        for (int size = 0; size < 5; ++size) mean += size * share[size];
        EXPECT_LT(mean, previousMean) << "not narrower than the band before";
        previousMean = mean;
        // A listed size must win at least a fifth of the draws, so an entry that the draw's rule
        // passes over is reported by name.
        for (const auto& f : c.listPillarSizeTypeFrequency)
            EXPECT_GE(share[static_cast<int>(f.pillarSizeType)], 0.2)
                << Tolvane::ToString(f.pillarSizeType) << " is listed but hardly ever drawn";
    }
}

// The wheel trails: the trail object switches itself off trail time + 1 s after the drive
// starts, so that must outlast the longest landing drive (the longest gap at the car's speed).
TEST_F(LevelContentTest, TrailsLastThroughTheLongestLandingDrive) {
    Json scene = ShippedScene();
    // Stays 0 when the scene has no such component, and the assertion below then fails before the
    // division. A component that leaves movingSpeed out counts as 10.
    float speed = 0;
    for (const Json& o : scene["objects"])
        if (o.value("name", "") == "Player")
            for (const Json& comp : o["components"])
                if (comp.value("type", "") == "PlayerController") speed = comp.value("movingSpeed", 10.f);
    ASSERT_GT(speed, 0.f);
    // Holds the longest distance that can be drawn. The upper bound itself is left out, so 10 to
    // 12 yields at most 11, while equal bounds yield that very value.
    int longestGap = 0;
    for (const LevelConfig& c : ShippedConfigs())
        for (const auto& p : c.listPillarConfig)
            longestGap = std::max(
                longestGap, p.maxPillarDistance > p.minPillarDistance ? p.maxPillarDistance - 1 : p.minPillarDistance);
    std::ifstream in(platform::Content::Root() + "/templates/course.json");
    const Json course = Json::parse(in);
    // Stays -1 if the template or its time is missing, which the assertion below reports.
    float trailTime = -1;
    for (const Json& t : course["templates"])
        if (t.value("name", "") == "CarTrail")
            for (const Json& comp : t["components"])
                if (comp.value("type", "") == "TrailRenderer") trailTime = comp.value("time", -1.f);
    ASSERT_GE(trailTime, 0.f);
    // For example, a gap of 29 at speed 10 takes 2.9 s to drive, so the trail time would have to
    // be at least 1.9 s.
    EXPECT_GE(trailTime + 1.f, static_cast<float>(longestGap) / speed) << "longest gap " << longestGap;
}

// A road lying across a centre square hides it: the road's top is above the square's, which is
// above the pillar's top (y = 0) and the fading square's, so none of them share a depth.
TEST_F(LevelContentTest, FlatThingsOnAPillarStackBelowTheRoadsTop) {
    std::ifstream in(platform::Content::Root() + "/meshes/level.json");
    const Json meshes = Json::parse(in)["meshes"];
    // Finds the lowest and highest point of a mesh over its parts, scaled about y = 0. A part
    // gives its centre and full height: centre 1 and height 2 span 0 to 2, or 0 to 0.1 at a scale
    // of 0.05.
    auto span = [&](const std::string& mesh, float yScale) {
        // Starts inverted and far out, so the first part sets both ends.
        float lo = 1e9f, hi = -1e9f;
        for (const Json& part : meshes.at(mesh)["parts"]) {
            const float y = part["at"][1].get<float>(), h = part["box"][1].get<float>();
            lo = std::min(lo, (y - h / 2) * yScale);
            hi = std::max(hi, (y + h / 2) * yScale);
        }
        return std::pair{lo, hi};
    };
    // The lower of the two road tops is used, so the result holds for both road directions.
    const float roadTop = std::min(span("RoadForward", 1).second, span("RoadRight", 1).second);
    for (const char* size : {"Small", "Normal", "Medium", "Big", "Huge"}) {
        SCOPED_TRACE(size);
        const auto square = span(std::string("CenterSquare") + size, 0.05f);  // the pulse's flat scale
        const auto fading = span(std::string("FadingSquare") + size, 1);
        // Together the three checks order the layers from the pillar's top upwards: fading square,
        // centre square, road top. They are strict because surfaces at equal height would compete
        // for the same depth.
        EXPECT_GT(fading.first, 0.f);
        EXPECT_LT(fading.second, square.first);
        // The extra 0.005 demands a small clearance, not merely a road that is higher by a
        // rounding difference.
        EXPECT_LT(square.second + 0.005f, roadTop);
    }
}

}  // namespace
