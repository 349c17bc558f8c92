/*
 * Starts the game binary on asset folders and judges it from outside, by its exit code and
 * standard error. SetUp makes a private temporary folder, which the tests fill either with small
 * files from Write or with edited copies of the shipped assets. Run launches the game on one such
 * folder and returns an Outcome to compare with the expected code and message parts. Object and
 * Component find the place in a shipped JSON document that an edit changes. The runs of one test
 * share a data folder and an error file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A run that ends without an exit code keeps status at -1, which equals no code a test expects.
// When the shell reports a signal as a code of 128 or more, exited is false while status holds
// that code.
struct Outcome {
    bool exited = false;  // false: killed by a signal
    int status = -1;
    std::string err;
};

// Runs the game headless on assets written for the case: any content fault must end in exit 2
// with one message, never in a signal.
class ContentExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/tolvane-content-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Files of an assets folder by relative path.
    using Files = std::map<std::string, std::string>;

    fs::path Write(const std::string& name, const Files& files) {
        const fs::path root = dir_ / name;
        fs::create_directories(root);
        for (const auto& [path, text] : files) {
            fs::create_directories((root / path).parent_path());
            // The stream is a temporary that closes at the end of the statement, so the text is
            // written out before the game starts.
            std::ofstream(root / path) << text;
        }
        return root;
    }

    // Blocks until the game ends. Standard output is thrown away; standard error goes to a file
    // that the shell truncates on each run, so err holds the text of this run alone.
    Outcome Run(const fs::path& assets) {
        const fs::path errFile = dir_ / "stderr.txt";
        // The paths are ours (under mkdtemp), so single quotes hold them whole.
        const std::string cmd = "TOLVANE_ASSETS='" + assets.string() + "' '" + TOLVANE_BINARY +
                                "' --headless --frames 2 --data-dir '" + (dir_ / "data").string() + "' >/dev/null 2>'" +
                                errFile.string() + "'";
        Outcome r;
        const int w = std::system(cmd.c_str());
        // system goes through a shell. If the shell is replaced by the game, a signal makes
        // WIFEXITED false; if the shell waits for the game, it exits normally with 128 plus the
        // signal number, for example 139 for signal 11. The two tests together cover both ways.
        r.exited = WIFEXITED(w) && WEXITSTATUS(w) < 128;
        r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    // Nests depth objects, the innermost with an empty list: Chain(2) gives {"objects": [{"name":
    // "N", "children": [{"name": "N", "children": []}]}]}. Both loops must run equally often, or
    // the text would fail as bad JSON instead of as too deep.
    static std::string Chain(int depth) {
        std::string s = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s + "]}";
    }

    fs::path dir_;
};

const char* const kHome = R"({"objects": [{"name": "Stage", "position": [0, 1, 0]}]})";

// The counterpart of the fault cases: if this small scene did not end in 0, an exit code of 2
// elsewhere could come from the way the game is started.
TEST_F(ContentExitTest, GoodAssetsRun) {
    const Outcome r = Run(Write("good", {{"scenes/Home.json", kHome}}));
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ContentExitTest, EveryContentFaultExitsTwoWithOneMessage) {
    const std::string meshScene =
        R"({"objects": [{"name": "Car", "components": [{"type": "MeshRenderer", "mesh": "Body"}]}]})";
    struct Case {
        const char* name;
        Files files;
        std::vector<std::string> said;  // parts of the message
    };
    // Some cases sit one step past a limit and others far beyond it. Chain(65) is one level over
    // 64, and 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were cut to 32
    // bits.
    const std::vector<Case> cases = {
        {"number beyond a double in a scene",
         {{"scenes/Home.json", R"({"objects": [{"name": "Stage", "position": [0, 1e400, 0]}]})"}},
         {"scenes/Home.json", "object \"Stage\"", "field \"position[1]\"", "number out of range"}},
        {"number beyond a double in a template",
         {{"scenes/Home.json", kHome}, {"templates/t.json", R"({"templates": [{"name": "T", "layer": 1e400}]})"}},
         {"templates/t.json", "object \"T\"", "field \"layer\"", "number out of range"}},
        {"number beyond a double in a mesh",
         {{"scenes/Home.json", meshScene}, {"meshes/m.json", R"({"meshes": {"Body": {"parts": [{"box": [1e400]}]}}})"}},
         {"meshes/m.json", "field \"meshes.Body.parts[0].box[0]\"", "number out of range"}},
        {"a children chain 20000 deep", {{"scenes/Home.json", Chain(20000)}}, {"scenes/Home.json", "nests deeper"}},
        {"children 65 deep",
         {{"scenes/Home.json", Chain(65)}},
         {"scenes/Home.json", "field \"children\"", "64 levels"}},
        {"a cylinder of two billion sides",
         {{"scenes/Home.json", meshScene},
          {"meshes/m.json", R"({"meshes": {"Body": {"parts": [{"cylinder": [1, 1], "sides": 2000000000}]}}})"}},
         {"meshes/m.json", "object \"Body\"", "field \"parts[0].sides\"", "from 3 to 256"}},
        {"an integer beyond 32 bits",
         {{"scenes/Home.json", R"({"objects": [{"name": "Stage", "layer": 4294967297}]})"}},
         {"scenes/Home.json", "object \"Stage\"", "field \"layer\"", "got 4294967297"}},
        {"templates but no scene", {{"templates/t.json", R"({"templates": [{"name": "T"}]})"}}, {"holds no scenes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is named by the case's index, found from its address in the vector, so the
        // loop must bind c by reference.
        const Outcome r = Run(Write(std::to_string(&c - cases.data()), c.files));
        EXPECT_TRUE(r.exited) << "killed by a signal";
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("tolvane: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        for (const std::string& part : c.said) EXPECT_NE(r.err.find(part), std::string::npos) << part << ": " << r.err;
    }
}

using Json = nlohmann::json;

// The object at a path of names ("Canvas/HomeView") among a content file's roots.
Json& Object(Json& doc, const std::string& path) {
    // A document with a "templates" key is searched there, otherwise its roots come from
    // "objects". list then moves down one level with each name matched.
    Json* list = doc.contains("templates") ? &doc["templates"] : &doc["objects"];
    Json* found = nullptr;
    // min turns the npos after the last slash into the length. For "Canvas/HomeView", 15
    // characters long, the first pass takes 0 to 6 and the second 7 to 15; from is then 16 and the
    // loop ends.
    for (size_t from = 0; from <= path.size();) {
        const size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        found = nullptr;
        // An object without a name of its own is matched by the template it places. The loop does
        // not stop at a match, so among siblings of one name the last is taken.
        for (Json& o : *list)
            if (o.value("name", o.value("template", "")) == name) found = &o;
        if (!found) throw std::runtime_error("the shipped content has no " + path);
        // Indexing adds a null "children" where there is none, and looping over null visits
        // nothing, so a further name in the path ends in the throw above.
        list = &(*found)["children"];
        from = to + 1;
    }
    return *found;
}

Json& Component(Json& doc, const std::string& path, const std::string& type) {
    for (Json& c : Object(doc, path)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("the shipped content has no " + type + " on " + path);
}

// The shipped assets with one fault each: the game must refuse them at start, naming the file,
// the object and the field, and never play on with them.
TEST_F(ContentExitTest, ShippedContentWithOneFaultExitsTwoNamingIt) {
    using Edit = std::function<void(const fs::path& assets)>;
    // Builds an edit that parses a file, changes the document and writes it back. file and change
    // are captured by value because the edit runs after this call has returned. The reading stream
    // is a temporary, gone before the same file is opened for writing.
    const auto json = [](const std::string& file, std::function<void(Json&)> change) {
        return [file, change](const fs::path& assets) {
            Json doc = Json::parse(std::ifstream(assets / file));
            change(doc);
            std::ofstream(assets / file) << doc.dump(1);
        };
    };
    const auto remove = [](const std::string& file) {
        return [file](const fs::path& assets) { fs::remove(assets / file); };
    };
    // The file cut to its first `bytes`, or grown by zeros to them.
    const auto resize = [](const std::string& file, std::uintmax_t bytes) {
        // For the oversized font, 40u << 20 is 41943040 bytes, past the 32 MB named in the
        // message. The cases of 3000 and 5000 bytes keep the real start of the file and lose the
        // rest.
        return [file, bytes](const fs::path& assets) { fs::resize_file(assets / file, bytes); };
    };
    const auto replace = [](const std::string& file, const std::string& text) {
        return [file, text](const fs::path& assets) { std::ofstream(assets / file, std::ios::binary) << text; };
    };
    // The cases that capture by reference read env when their edit runs, so it has to outlive the
    // table below.
    const std::string env = "Canvas/HomeView/EnvironmentView";
    const std::string body = "field \"Text.font\": \"body\" is Inter-Medium.otf, which ";
    struct Case {
        const char* name;
        Edit edit;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"a canvas without its view manager",
         json("templates/ui.json",
              [](Json& d) {
                  Json& list = Object(d, "Canvas")["components"];
                  // remove_if only moves the kept components forward; erase then drops the tail.
                  // The fault is made on Canvas yet reported on Canvas/HomeView, whose controller
                  // is what needs the manager.
                  list.erase(std::remove_if(list.begin(), list.end(),
                                            [](const Json& c) { return c["type"] == "ViewManager"; }),
                             list.end());
              }),
         {"assets/templates/ui.json: object \"Canvas/HomeView\": field \"HomeViewController\"", "needs a ViewManager"}},
        {"no Home scene", remove("scenes/Home.json"), {"assets/scenes/Home.json: no such scene", "templates/ui.json"}},
        {"no Loading scene", remove("scenes/Loading.json"), {"assets/scenes/Loading.json: no such scene"}},
        {"no Ingame scene", remove("scenes/Ingame.json"), {"assets/scenes/Ingame.json: no such scene"}},
        {"no Skin scene", remove("scenes/Skin.json"), {"assets/scenes/Skin.json: no such scene"}},
        {"an environment without its price",
         json(
             "templates/ui.json",
             [&](Json& d) {
                 Component(d, env + "/List/Viewport/Content/EnvRock", "EnvironmentItemController").erase("unlockPrice");
             }),
         {"object \"" + env + "/List/Viewport/Content/EnvRock\"", "field \"EnvironmentItemController.unlockPrice\"",
          "required"}},
        {"no environments",
         json("templates/ui.json",
              [&](Json& d) { Component(d, env, "EnvironmentViewController")["listEnvironmentItem"] = Json::array(); }),
         {"field \"EnvironmentViewController.listEnvironmentItem\"", "lists no environment"}},
        {"a day without its coins",
         json("templates/services.json",
              [](Json& d) {
                  Component(d, "Services", "DailyRewardManager")["dailyRewardItems"][3].erase("RewardedCoins");
              }),
         {"assets/templates/services.json: object \"Services\"",
          "field \"DailyRewardManager.dailyRewardItems[3].RewardedCoins\"", "required"}},
        {"eight days for nine cells",
         json("templates/services.json",
              [](Json& d) { Component(d, "Services", "DailyRewardManager")["dailyRewardItems"].erase(8); }),
         {"assets/templates/ui.json: object \"Canvas/HomeView/DailyRewardView\"",
          "field \"DailyRewardViewController.dailyRewardItemControls\"", "holds 9 day cells", "configures 8 days"}},
        {"no atlas picture",
         remove("ui/atlas.png"),
         {"assets/ui/atlas.json: field \"image\": \"atlas.png\" is missing"}},
        {"an empty atlas picture", resize("ui/atlas.png", 0), {"assets/ui/atlas.json: field \"image\"", "is empty"}},
        {"an atlas picture cut short", resize("ui/atlas.png", 5000), {"field \"image\"", "is cut short"}},
        {"an atlas picture that is none", replace("ui/atlas.png", "<svg/>"), {"is not a PNG picture"}},
        {"an atlas picture out of the assets folder",
         json("ui/atlas.json", [](Json& d) { d["image"] = "../../../../../../../../etc/passwd"; }),
         {"field \"image\"", "leads out of the assets folder"}},
        {"a sound named by an absolute path",
         json("templates/services.json",
              [](Json& d) { Component(d, "Services", "SoundManager")["tick"]["audioClip"] = "/etc/passwd"; }),
         {"object \"Services\": field \"SoundManager.tick.audioClip\"", "not a path inside the assets folder"}},
        {"no body font", remove("fonts/Inter-Medium.otf"), {"field \"Text.font\": \"body\" names no font"}},
        {"an empty body font",
         resize("fonts/Inter-Medium.otf", 0),
         {"assets/templates/ui.json: object", body + "is empty"}},
        {"a body font cut short", resize("fonts/Inter-Medium.otf", 3000), {body + "is cut short"}},
        {"a body font that is none", replace("fonts/Inter-Medium.otf", "wOFF, or so it says"), {body + "is not"}},
        {"a body font far larger than a font",
         resize("fonts/Inter-Medium.otf", 40u << 20),
         {body + "is larger than 32 MB"}},
        {"a rectangle 1e30 wide",
         json("templates/ui.json",
              [](Json& d) {
                  // A braced list of numbers becomes a JSON array, here [1e30, 0]. 1e30 fits even
                  // a float, so a check of the number type alone would let it through; the field's
                  // own limit of 100000 has to refuse it.
                  Component(d, "Canvas/HomeView", "RectTransform")["sizeDelta"] = {1e30, 0};
              }),
         {"object \"Canvas/HomeView\": field \"RectTransform.sizeDelta[0]\"", "must lie from -100000 to 100000"}},
        {"a button of negative height",
         json("templates/ui.json",
              [](Json& d) {
                  Component(d, "Canvas/HomeView/Safe/PlayButton", "RectTransform")["sizeDelta"] = {560, -190};
              }),
         {"field \"RectTransform.sizeDelta[1]\"", "cannot be negative"}},
        {"a canvas larger than any window",
         json("templates/ui.json",
              [](Json& d) {
                  Component(d, "Canvas", "Canvas")["referenceResolution"] = {1080, 9000};
              }),
         {"object \"Canvas\": field \"Canvas.referenceResolution\"", "up to 8192"}},
        {"videos that last for days",
         json("templates/services.json",
              [](Json& d) { Component(d, "Services", "AdSimulator")["defaultSpec"] = "admob=duration:1e6"; }),
         {"object \"Services\": field \"AdSimulator.defaultSpec\"", "from 0 to 3600"}},
        {"a reward two hours after the video",
         json("templates/services.json", [](Json& d) { Component(d, "Services", "AdManager")["rewardDelay"] = 7200; }),
         {"field \"AdManager.rewardDelay\"", "must lie from 0 to 3600 seconds, got 7200"}},
        {"an interstitial a day after its level",
         json("templates/services.json",
              [](Json& d) {
                  Component(d, "Services", "AdManager")["listShowInterstitialAdConfig"][0]["ShowAdDelay"] = 86400;
              }),
         {"field \"AdManager.listShowInterstitialAdConfig[0].ShowAdDelay\"", "got 86400"}},
    };
    const fs::path shipped = TOLVANE_ASSETS_DIR;
    {
        // Runs first without an edit: if the shipped assets did not load, a case below could exit
        // with 2 for a reason other than its own fault.
        SCOPED_TRACE("the shipped assets as they are");
        fs::copy(shipped, dir_ / "shipped", fs::copy_options::recursive);
        const Outcome r = Run(dir_ / "shipped");
        EXPECT_EQ(r.status, 0) << r.err;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = dir_ / std::to_string(&c - cases.data()) / "assets";  // labels start at "assets/"
        fs::create_directories(assets.parent_path());
        // A fresh copy for each case keeps one edit from reaching the next and leaves the shipped
        // folder unchanged.
        fs::copy(shipped, assets, fs::copy_options::recursive);
        c.edit(assets);
        const Outcome r = Run(assets);
        EXPECT_TRUE(r.exited) << "killed by a signal";
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        for (const std::string& part : c.said) EXPECT_NE(r.err.find(part), std::string::npos) << part << ": " << r.err;
    }
}

TEST_F(ContentExitTest, AMissingOrEmptyAssetsFolderExitsTwo) {
    const fs::path file = dir_ / "file";
    std::ofstream(file) << "not a folder";
    fs::create_directories(dir_ / "empty");
    struct Case {
        fs::path assets;
        const char* said;
    };
    const Case cases[] = {
        {dir_ / "nowhere", "does not exist"},
        {dir_ / "empty", "holds no templates and no scenes"},
        {file, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets.string());
        const Outcome r = Run(c.assets);
        // exited needs no check of its own here, as a status of 2 already rules out a signal,
        // which gives -1 or at least 128.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.assets.string() + ": the assets folder " + c.said), std::string::npos) << r.err;
    }
}

}  // namespace
