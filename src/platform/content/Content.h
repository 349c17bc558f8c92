#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Current.h"

namespace platform {

class GameObject;
class Scene;

// The game's content under assets/: templates (assets/templates/*.json, {"templates": [...]})
// and scenes (assets/scenes/<Name>.json, {"objects": [...]}). Everything is checked when loaded;
// a fault throws ContentError naming the file, the object and the field.
class Content : public Current<Content> {
public:
    static void SetRoot(std::string assetsDir);
    static const std::string& Root();

    // Loads every template file; call once before the first scene; they live with the engine.
    // A missing assets folder, a file in its place or one holding no content is a fault too.
    static void LoadTemplates();
    // Starts reading and parsing the template files under `assetsDir` on a thread of its own,
    // before there is an engine (while a window opens): the next LoadTemplates, if of that folder
    // and its files unchanged since, then only builds them. Taken only when every file read and
    // parsed, so that a fault is said as LoadTemplates alone says it. Nothing happens where
    // there are no threads.
    static void ReadTemplatesAhead(const std::string& assetsDir);
    // Loads templates from (file label, JSON text) pairs, as if they were the template files.
    static void LoadTemplatesFromTexts(const std::vector<std::pair<std::string, std::string>>& files);
    // The root object of a template, or null.
    static GameObject* Template(std::string_view name);

    static std::vector<std::string> SceneNames();
    static bool SceneExists(const std::string& name);
    // Builds a scene's objects into `into` (which is not live yet).
    static void BuildScene(const std::string& name, Scene& into);
    // Builds every scene once and throws it away: faults show before the first frame. An assets
    // folder without scenes is a fault. `except` is left out: the caller builds it for real next.
    static void ValidateScenes(const std::string& except = {});
    // Lets SceneManager load scenes from content.
    static void InstallSceneBuilder();
    // Builds objects from a JSON text into `into` (tests).
    static void BuildFromText(const std::string& fileLabel, const std::string& text, Scene& into);

    // The running engine's content: the folder it reads and the templates it loaded.
    struct State {
        std::string root;
        std::unique_ptr<Scene> templates;
    };
    static State& state() { return current().state_; }
    ~Content();

private:
    friend class Engine;

    explicit Content(std::string assetsDir);
    State state_;
};

}  // namespace platform
