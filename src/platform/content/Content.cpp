#include "platform/content/Content.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/content/Reflect.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct State {
    std::string root = TOLVANE_ASSETS_DIR;
    std::unique_ptr<Scene> templates;
};

State& S() {
    static State s;
    return s;
}

std::string Demangle(const std::string& name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    if (auto p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Relative(const fs::path& p) {
    std::error_code ec;
    auto rel = fs::relative(p, fs::path(S().root).parent_path(), ec);
    return ec ? p.string() : rel.string();
}

Json Parse(const std::string& label, const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentError(label, "", "", std::string("does not parse: ") + e.what());
    }
}

struct Loaded {
    Component* component;
    const RegisteredComponent* entry;
    std::string object;
};

class Builder {
public:
    Builder(Scene& scene, LoadContext& ctx) : scene_(scene), ctx_(ctx) {}

    void Object(const Json& j, Transform* parent, const std::string& parentPath) {
        if (!j.is_object()) ctx_.Fail("an object entry must be a JSON object");
        const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        // An unnamed template instance goes by the template's name, in messages as in the scene.
        const std::string shown = name.empty() && j.contains("template") && j["template"].is_string()
                                      ? j["template"].get<std::string>()
                                      : name;
        const std::string path = parentPath.empty() ? shown : parentPath + "/" + shown;
        ctx_.object = path.empty() ? "(unnamed)" : path;
        ctx_.path.clear();

        GameObject* go = nullptr;
        if (j.contains("template")) {
            FieldPathScope scope(ctx_, "template");
            if (!j["template"].is_string()) ctx_.Fail("expected a template name");
            const std::string tname = j["template"].get<std::string>();
            GameObject* proto = Content::Template(tname);
            if (!proto) ctx_.Fail("\"" + tname + "\" names no template");
            Scene* previous = SceneManager::SetCreationScene(&scene_);
            go = Instantiate(*proto, parent);  // placed relative to its parent in the scene
            SceneManager::SetCreationScene(previous);
            if (!name.empty()) go->name = name;
        } else {
            if (name.empty()) {
                FieldPathScope scope(ctx_, "name");
                ctx_.Fail("every object needs a name");
            }
            auto owned = std::make_unique<GameObject>(name);
            go = owned.get();
            scene_.Adopt(std::move(owned));
            if (parent) go->transform().SetParent(parent, false);
        }
        static const char* kKeys[] = {"name",     "template", "tag",   "layer",      "active",
                                      "position", "rotation", "scale", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
                std::end(kKeys)) {
                FieldPathScope scope(ctx_, it.key());
                ctx_.Fail("unknown field");
            }
        }
        if (j.contains("tag")) {
            FieldPathScope scope(ctx_, "tag");
            FieldCodec<std::string>::Read(j["tag"], go->tag, ctx_);
        }
        if (j.contains("layer")) {
            FieldPathScope scope(ctx_, "layer");
            FieldCodec<int>::Read(j["layer"], go->layer, ctx_);
        }
        if (j.contains("active")) {
            FieldPathScope scope(ctx_, "active");
            bool active = true;
            FieldCodec<bool>::Read(j["active"], active, ctx_);
            go->SetActive(active);
        }
        if (j.contains("position")) {
            FieldPathScope scope(ctx_, "position");
            Vector3 p;
            FieldCodec<Vector3>::Read(j["position"], p, ctx_);
            go->transform().localPosition(p);
        }
        if (j.contains("rotation")) {
            FieldPathScope scope(ctx_, "rotation");
            Vector3 e;
            FieldCodec<Vector3>::Read(j["rotation"], e, ctx_);
            go->transform().localEulerAngles(e);
        }
        if (j.contains("scale")) {
            FieldPathScope scope(ctx_, "scale");
            Vector3 s;
            FieldCodec<Vector3>::Read(j["scale"], s, ctx_);
            go->transform().localScale(s);
        }
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) {
                FieldPathScope scope(ctx_, "components");
                ctx_.Fail("expected a list");
            }
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& cj = list[i];
                ctx_.path.clear();
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    FieldPathScope scope(ctx_, "components[" + std::to_string(i) + "].type");
                    ctx_.Fail("a component needs a \"type\"");
                }
                const std::string type = cj["type"].get<std::string>();
                const RegisteredComponent* entry = ComponentRegistry::Find(type);
                if (!entry || !entry->type->create) {
                    FieldPathScope scope(ctx_, "components[" + std::to_string(i) + "].type");
                    ctx_.Fail("unknown component \"" + type + "\"");
                }
                Component* c = go->AddComponent(entry->type->create(), entry->type);
                FieldPathScope scope(ctx_, type);
                entry->read(*c, cj, ctx_);
                loaded_.push_back({c, entry, ctx_.object});
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) {
                FieldPathScope scope(ctx_, "children");
                ctx_.Fail("expected a list");
            }
            for (const Json& child : list) Object(child, &go->transform(), path);
        }
    }

    std::vector<Loaded>& loaded() { return loaded_; }

private:
    Scene& scene_;
    LoadContext& ctx_;
    std::vector<Loaded> loaded_;
};

GameObject* FindTarget(const Scene& scene, const std::string& target) {
    static const std::string kTemplate = "template:";
    if (target.rfind(kTemplate, 0) == 0) return Content::Template(target.substr(kTemplate.size()));
    return scene.Find(target);
}

void Resolve(LoadContext& ctx, const Scene& scene) {
    for (auto& d : ctx.deferred) {
        GameObject* go = FindTarget(scene, d.target);
        if (!go) throw ContentError(d.file, d.object, d.field, "\"" + d.target + "\" names nothing");
        if (!d.assign(go))
            throw ContentError(d.file, d.object, d.field, "\"" + d.target + "\" has no " + Demangle(d.wanted));
    }
    ctx.deferred.clear();
}

void Check(std::vector<Loaded>& loaded, LoadContext& ctx) {
    for (auto& l : loaded) {
        ctx.object = l.object;
        ctx.path.clear();
        l.entry->check(*l.component, ctx);
    }
}

void BuildJson(const std::string& label, const Json& doc, const char* listKey, Scene& into) {
    if (!doc.is_object() || !doc.contains(listKey) || !doc[listKey].is_array())
        throw ContentError(label, "", listKey, "expected a list of objects");
    LoadContext ctx;
    ctx.file = label;
    Builder b(into, ctx);
    for (const Json& o : doc[listKey]) b.Object(o, nullptr, "");
    Resolve(ctx, into);
    Check(b.loaded(), ctx);
}

}  // namespace

std::string LoadContext::FieldPath() const {
    std::string s;
    for (const auto& p : path) {
        if (!s.empty() && p[0] != '[') s += '.';
        s += p;
    }
    return s;
}

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        if (s[0] != '#') ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        char* end = nullptr;
        unsigned long x = std::strtoul(s.c_str() + 1, &end, 16);
        if (*end) ctx.Fail("expected hexadecimal digits");
        if (s.size() == 7) x = (x << 8) | 0xff;
        v = Color(((x >> 24) & 0xff) / 255.f, ((x >> 16) & 0xff) / 255.f, ((x >> 8) & 0xff) / 255.f,
                  (x & 0xff) / 255.f);
        return;
    }
    float f[4]{0, 0, 0, 1};
    detail::ReadFloats(j, f, 4, 3, ctx);
    v = Color(f[0], f[1], f[2], f[3]);
}

namespace {
std::unordered_map<std::string, RegisteredComponent>& Registry() {
    static std::unordered_map<std::string, RegisteredComponent> r;
    return r;
}
}  // namespace

void ComponentRegistry::Add(const std::string& name, RegisteredComponent entry) { Registry()[name] = entry; }
const RegisteredComponent* ComponentRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

void Content::SetRoot(std::string assetsDir) { S().root = std::move(assetsDir); }
const std::string& Content::Root() { return S().root; }

void Content::LoadTemplates() {
    S().templates = std::make_unique<Scene>("Templates", false);
    Scene& into = *S().templates;
    std::vector<fs::path> files;
    const fs::path dir = fs::path(S().root) / "templates";
    if (fs::exists(dir))
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // All files first, then references: templates may name each other in any order.
    LoadContext ctx;
    std::vector<Loaded> loaded;
    for (const auto& f : files) {
        const std::string label = Relative(f);
        Json doc = Parse(label, ReadFile(f));
        if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_array())
            throw ContentError(label, "", "templates", "expected a list of objects");
        ctx.file = label;
        Builder b(into, ctx);
        for (const Json& o : doc["templates"]) b.Object(o, nullptr, "");
        for (auto& l : b.loaded()) loaded.push_back(l);
    }
    Resolve(ctx, into);
    Check(loaded, ctx);
}

GameObject* Content::Template(std::string_view name) {
    if (!S().templates) return nullptr;
    for (const auto& o : S().templates->objects())
        if (!o->transform().parent() && o->name == name) return o.get();
    return nullptr;
}

std::vector<std::string> Content::SceneNames() {
    std::vector<std::string> names;
    const fs::path dir = fs::path(S().root) / "scenes";
    if (fs::exists(dir))
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Content::SceneExists(const std::string& name) {
    return fs::exists(fs::path(S().root) / "scenes" / (name + ".json"));
}

void Content::BuildScene(const std::string& name, Scene& into) {
    const fs::path f = fs::path(S().root) / "scenes" / (name + ".json");
    const std::string label = Relative(f);
    if (!fs::exists(f)) throw ContentError(label, "", "", "no such scene");
    BuildJson(label, Parse(label, ReadFile(f)), "objects", into);
}

void Content::BuildFromText(const std::string& label, const std::string& text, Scene& into) {
    BuildJson(label, Parse(label, text), "objects", into);
}

void Content::ValidateScenes() {
    for (const auto& name : SceneNames()) {
        Scene scratch(name, false);
        BuildScene(name, scratch);
    }
}

void Content::InstallSceneBuilder() {
    SceneManager::SetBuilder(
        [](const std::string& name, Scene& into, int& cursor, int budget, bool& finished, std::string& error) {
            // A background load reads the file in one frame and builds in the next.
            if (budget > 0 && cursor == 0) {
                cursor = 1;
                finished = false;
                return true;
            }
            try {
                BuildScene(name, into);
            } catch (const ContentError& e) {
                error = e.what();
                return false;
            }
            finished = true;
            return true;
        });
}

void Content::Unload() { S().templates.reset(); }

}  // namespace platform
