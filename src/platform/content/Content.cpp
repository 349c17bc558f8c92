/*
 * Turns JSON templates and scenes into objects in a Scene, and holds the field readers and the
 * component registry this uses. Building goes in three passes: objects and components are made and
 * their fields read, then references put off during reading are resolved, then each component is
 * checked. The order matters, since a reference may name an object that comes later. Templates
 * live in a scene of their own in the shared state and must be loaded before a scene that uses
 * them is built. Faults in content surface as ContentError with the file, object and field.
 */
#include "platform/content/Content.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/base/FileStamp.h"
#include "platform/content/ContentDocument.h"
#include "platform/content/ContentParse.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

Content::State& S() { return Content::state(); }

// Gives the bare class name for messages: N8platform6SpriteE becomes platform::Sprite, then
// Sprite. A name that cannot be demangled is used as it is. The demangler allocates its result
// with malloc, hence the free.
std::string Demangle(const std::string& name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    if (auto p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
    return out;
}

// Measured from the parent of root so that the label keeps the folder's own name: with root
// game/assets, a file reads as assets/scenes/a.json. If no relative path can be found, the full
// one serves.
std::string RelativeTo(const fs::path& p, const std::string& root) {
    std::error_code ec;
    auto rel = fs::relative(p, fs::path(root).parent_path(), ec);
    return ec ? p.string() : rel.string();
}
std::string Relative(const fs::path& p) { return RelativeTo(p, S().root); }

// The template files of an assets folder, in the order they load.
std::vector<fs::path> TemplateFiles(const fs::path& root) {
    std::vector<fs::path> files;
    const fs::path dir = root / "templates";
    if (fs::is_directory(dir))
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting gives the same load order everywhere and lets
    // LoadTemplates compare two file lists with ==.
    std::sort(files.begin(), files.end());
    return files;
}

// Template files read and parsed ahead of LoadTemplates (ReadTemplatesAhead).
std::vector<FileStamp> Stamps(const std::vector<fs::path>& files) {
    std::vector<FileStamp> out;
    for (const fs::path& f : files) out.push_back(FileStamp::Of(f));
    return out;
}

// What the worker thread hands over. Files, stamps, labels and documents share one index, and
// nothing here may be used unless ok is set.
struct ParsedTemplates {
    bool ok = false;  // every file read and parsed
    std::string root;
    std::vector<fs::path> files;
    std::vector<FileStamp> stamps;  // taken before they were read
    std::vector<std::string> labels;
    std::vector<ContentDocument> documents;
};
// The one slot for work read ahead. The lock covers both filling the future and taking its result.
struct TemplatesAhead {
    std::mutex lock;
    std::future<ParsedTemplates> parsed;
};
TemplatesAhead& Ahead() {
    static TemplatesAhead ahead;
    return ahead;
}

#if !TOLVANE_WEB
// Runs on a worker thread, so it works from its own copy of the root and leaves the shared state
// alone.
ParsedTemplates ParseTemplates(const std::string& root) {
    ParsedTemplates out;
    out.root = root;
    try {
        out.files = TemplateFiles(root);
        // Stamped before reading: a file changed during or after the read then shows a stamp other
        // than the one LoadTemplates takes, and the work is dropped.
        out.stamps = Stamps(out.files);
        for (const fs::path& f : out.files) {
            out.labels.push_back(RelativeTo(f, root));
            out.documents.push_back(ContentDocument::Parse(out.labels.back(), ReadContentFile(f, out.labels.back())));
        }
        out.ok = true;
    } catch (...) {
        // LoadTemplates reads them again and says what is wrong.
    }
    return out;
}
#endif

// Whatever `load` throws besides a ContentError becomes one naming the file and the object
// being read (field paths are unwound by then; fields guard themselves, see ReadGuarded).
template <class F>
void Guarded(const LoadContext& ctx, F&& load) {
    // ctx is held by reference, so the file and object named are those being read when the throw
    // came. A ContentError already names its place and passes unchanged.
    try {
        load();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError(ctx.file, ctx.object, "", std::string("cannot be loaded: ") + e.what());
    }
}

// Levels of objects from `t` down, `t` included.
int Height(const Transform& t) {
    int below = 0;
    for (const Transform* c : t.children()) below = std::max(below, Height(*c));
    return 1 + below;
}

// A component waiting for its check. Object and file are copied because the context has moved on
// to others by then; the pointers own nothing.
struct Loaded {
    Component* component;
    const RegisteredComponent* entry;
    std::string object;
    std::string file;
};

// Makes the objects of one JSON list in scene_, recursing into children. References it cannot
// settle yet gather in the context, and the components it read gather in loaded_, for Resolve and
// Check to finish.
class Builder {
public:
    Builder(Scene& scene, LoadContext& ctx) : scene_(scene), ctx_(ctx) {}

    // `depth` counts this object: 1 for a root.
    void Object(ContentValue j, Transform* parent, const std::string& parentPath, int depth) {
        if (!j.IsObject()) ctx_.Fail("an object entry must be a JSON object");
        const ContentValue nameValue = j["name"], templateValue = j["template"];
        const std::string name = nameValue.IsString() ? nameValue.String() : "";
        // An unnamed template instance goes by the template's name, in messages as in the scene.
        const std::string shown = name.empty() && templateValue.IsString() ? templateValue.String() : name;
        const std::string path = parentPath.empty() ? shown : parentPath + "/" + shown;
        ctx_.object = path.empty() ? "(unnamed)" : path;
        ctx_.path.clear();

        GameObject* go = nullptr;
        if (templateValue.Exists()) {
            FieldPathScope scope(ctx_, "template");
            if (!templateValue.IsString()) ctx_.Fail("expected a template name");
            const std::string& tname = templateValue.String();
            // Looked up at once, unlike a "template:" reference, so the template must already
            // stand in the templates scene. A template built from another one therefore has to
            // load after it.
            GameObject* proto = Content::Template(tname);
            if (!proto) ctx_.Fail("\"" + tname + "\" names no template");
            // The instance's top object sits at depth itself, hence the - 1: a template 2 objects
            // high placed at depth 3 reaches level 4.
            if (const int height = Height(proto->transform()); depth + height - 1 > kMaxObjectDepth)
                ctx_.Fail("\"" + tname + "\" is " + std::to_string(height) + " objects deep; here that nests beyond " +
                          std::to_string(kMaxObjectDepth) + " levels");
            // Directs the copy into the scene being built; the former creation scene is put back
            // right after.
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
        // Keys outside this list are refused, so that a misspelt field is reported. A new field
        // must be added here as well as read below.
        static const char* kKeys[] = {"name",     "template", "tag",   "layer",      "active",
                                      "position", "rotation", "scale", "components", "children"};
        for (auto it = j.begin(), end = j.end(); it != end; ++it) {
            const std::string& key = it.key();
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
                std::end(kKeys)) {
                FieldPathScope scope(ctx_, key);
                ctx_.Fail("unknown field");
            }
        }
        // From here on a key left out changes nothing, so a template instance keeps what the
        // template gave it.
        if (const ContentValue v = j["tag"]; v.Exists()) {
            FieldPathScope scope(ctx_, "tag");
            FieldCodec<std::string>::Read(v, go->tag, ctx_);
        }
        if (const ContentValue v = j["layer"]; v.Exists()) {
            FieldPathScope scope(ctx_, "layer");
            FieldCodec<int>::Read(v, go->layer, ctx_);
        }
        if (const ContentValue v = j["active"]; v.Exists()) {
            FieldPathScope scope(ctx_, "active");
            bool active = true;
            FieldCodec<bool>::Read(v, active, ctx_);
            go->SetActive(active);
        }
        if (const ContentValue v = j["position"]; v.Exists()) {
            FieldPathScope scope(ctx_, "position");
            Vector3 p;
            FieldCodec<Vector3>::Read(v, p, ctx_);
            go->transform().localPosition(p);
        }
        if (const ContentValue v = j["rotation"]; v.Exists()) {
            FieldPathScope scope(ctx_, "rotation");
            Vector3 e;
            FieldCodec<Vector3>::Read(v, e, ctx_);
            go->transform().localEulerAngles(e);
        }
        if (const ContentValue v = j["scale"]; v.Exists()) {
            FieldPathScope scope(ctx_, "scale");
            Vector3 s;
            FieldCodec<Vector3>::Read(v, s, ctx_);
            go->transform().localScale(s);
        }
        if (const ContentValue list = j["components"]; list.Exists()) {
            if (!list.IsArray()) {
                FieldPathScope scope(ctx_, "components");
                ctx_.Fail("expected a list");
            }
            for (size_t i = 0; i < list.size(); ++i) {
                const ContentValue cj = list[i];
                const ContentValue typeValue = cj["type"];
                ctx_.path.clear();
                if (!cj.IsObject() || !typeValue.IsString()) {
                    FieldPathScope scope(ctx_, "components[" + std::to_string(i) + "].type");
                    ctx_.Fail("a component needs a \"type\"");
                }
                const std::string& type = typeValue.String();
                const RegisteredComponent* entry = ComponentRegistry::Find(type);
                if (!entry || !entry->type->create) {
                    FieldPathScope scope(ctx_, "components[" + std::to_string(i) + "].type");
                    ctx_.Fail("unknown component \"" + type + "\"");
                }
                Component* c = go->AddComponent(entry->type->create(), entry->type);
                FieldPathScope scope(ctx_, type);
                entry->read(*c, cj, ctx_);
                // Checks wait until the references are resolved, so the component is only noted
                // here.
                loaded_.push_back({c, entry, ctx_.object, ctx_.file});
            }
        }
        if (const ContentValue list = j["children"]; list.Exists()) {
            if (!list.IsArray()) {
                FieldPathScope scope(ctx_, "children");
                ctx_.Fail("expected a list");
            }
            // An empty list is allowed at the deepest level, since it adds no objects.
            if (!list.empty() && depth >= kMaxObjectDepth) {
                FieldPathScope scope(ctx_, "children");
                ctx_.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            }
            // Children come last because each call overwrites the object and path in the context;
            // a later fault in this object would be reported under a child's name.
            for (size_t i = 0; i < list.size(); ++i) Object(list[i], &go->transform(), path, depth + 1);
        }
    }

    std::vector<Loaded>& loaded() { return loaded_; }

private:
    Scene& scene_;
    LoadContext& ctx_;
    std::vector<Loaded> loaded_;
};

// The prefix chooses where to look: "template:Enemy" asks the templates for Enemy, while a target
// without it is sought in the scene. Null means nothing was found.
GameObject* FindTarget(const Scene& scene, const std::string& target) {
    static const std::string kTemplate = "template:";
    if (target.rfind(kTemplate, 0) == 0) return Content::Template(target.substr(kTemplate.size()));
    return scene.Find(target);
}

// Fills in the references put off during reading, once all objects exist. Each entry carries its
// own file, object and field for messages. assign gives false when the object was found but lacks
// the wanted type.
void Resolve(LoadContext& ctx, const Scene& scene) {
    for (auto& d : ctx.deferred) {
        GameObject* go = FindTarget(scene, d.target);
        if (!go) throw ContentError(d.file, d.object, d.field, "\"" + d.target + "\" names nothing");
        if (!d.assign(go))
            throw ContentError(d.file, d.object, d.field, "\"" + d.target + "\" has no " + Demangle(d.wanted));
    }
    ctx.deferred.clear();
}

// Each check names the file its object came from and the component, as fields read do.
void Check(std::vector<Loaded>& loaded, LoadContext& ctx) {
    for (auto& l : loaded) {
        ctx.file = l.file;
        ctx.object = l.object;
        ctx.path.assign(1, l.entry->type->name);
        l.entry->check(*l.component, ctx);
    }
    ctx.path.clear();
}

// Builds one parsed file into a scene: objects, then references, then checks. After a throw the
// scene keeps whatever was built before the fault, so the caller should discard it.
void BuildDocument(const std::string& label, ContentValue doc, const char* listKey, Scene& into) {
    const ContentValue list = doc[listKey];
    if (!list.IsArray()) throw ContentError(label, "", listKey, "expected a list of objects");
    LoadContext ctx;
    ctx.file = label;
    Guarded(ctx, [&] {
        Builder b(into, ctx);
        for (size_t i = 0; i < list.size(); ++i) b.Object(list[i], nullptr, "", 1);
        Resolve(ctx, into);
        Check(b.loaded(), ctx);
    });
}

}  // namespace

// Parts are joined by dots except before an index: Sprite, points, [2], x gives
// Sprite.points[2].x.
std::string LoadContext::FieldPath() const {
    std::string s;
    for (const auto& p : path) {
        if (!s.empty() && p[0] != '[') s += '.';
        s += p;
    }
    return s;
}

// The error is filed under the missing scene's own path, with the object that needs it in the
// text. Only the file's existence is tested, so scenes that name each other cause no endless
// loading.
void ContentCheck::RequireScene(const std::string& name) const {
    if (Content::SceneExists(name)) return;
    std::string needer = ctx_.file;
    if (!ctx_.object.empty()) needer += ", object \"" + ctx_.object + "\"";
    if (const std::string field = ctx_.FieldPath(); !field.empty()) needer += ", field \"" + field + "\"";
    throw ContentError(Relative(fs::path(S().root) / "scenes" / (name + ".json")), "", "",
                       "no such scene; it is needed by " + needer);
}

namespace detail {

std::string IndexField(size_t i) {
    // Appended piece by piece: "[" + std::to_string(i) trips a false -Wrestrict in GCC 12.
    std::string s(1, '[');
    s += std::to_string(i);
    s += ']';
    return s;
}

std::string NameList(std::span<const char* const> names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += i + 1 == names.size() ? " or " : ", ";
        s += names[i];
    }
    return s;
}

// Signed and unsigned values are compared apart, because comparing them directly would turn a
// negative number into a huge one. With min 0 and max 255, -1 fails at n >= min and 256 at the
// upper bound.
long long ReadInteger(ContentValue j, long long min, unsigned long long max, LoadContext& ctx) {
    if (!j.IsInteger()) ctx.Fail("expected a whole number");
    bool inRange = false;
    if (j.IsUnsigned()) {
        const auto u = j.Unsigned();
        inRange = u <= max && (min <= 0 || u >= static_cast<unsigned long long>(min));
    } else {
        const auto n = j.Integer();
        inRange = n >= min && (n < 0 || static_cast<unsigned long long>(n) <= max);
    }
    if (!inRange) ctx.Fail("must lie from " + std::to_string(min) + " to " + std::to_string(max) + ", got " + j.Text());
    // An unsigned value above the long long range comes back negative with the same bits; casting
    // it to unsigned long long restores it.
    return j.IsUnsigned() ? static_cast<long long>(j.Unsigned()) : j.Integer();
}

// Reads the keys present into value through the field table. Fields left out keep what value
// already held, unless they are required. The key named by skip is passed over, and any other key
// the table lacks is a fault.
void ReadObject(ContentValue j, void* value, const FieldTableView& view, LoadContext& ctx, const char* skip) {
    size_t requiredGiven = 0;
    for (auto it = j.begin(), end = j.end(); it != end; ++it) {
        const std::string& key = it.key();
        if (skip && key == skip) continue;
        bool found = false;
        for (size_t i = 0; i < view.count; ++i) {
            const std::string& name = view.name(view.table, i);
            if (name != key) continue;
            // Opened before the guarded read so that a fault met inside still carries this field's
            // name.
            FieldPathScope scope(ctx, name);
            ReadGuarded(ctx, [&] { view.read(view.table, i, value, it.value(), ctx); });
            if (view.required(view.table, i)) ++requiredGiven;
            found = true;
            break;
        }
        if (!found) {
            FieldPathScope scope(ctx, key);
            ctx.Fail("unknown field");
        }
    }
    size_t required = 0;
    for (size_t i = 0; i < view.count; ++i) required += view.required(view.table, i) ? 1 : 0;
    // Equal counts mean nothing is missing, which spares the search below. Otherwise the first
    // missing field in table order is reported.
    if (requiredGiven == required) return;
    for (size_t i = 0; i < view.count; ++i)
        if (view.required(view.table, i) && !j.Has(view.name(view.table, i))) {
            FieldPathScope scope(ctx, view.name(view.table, i));
            ctx.Fail("is required and left out");
        }
}

float ReadFloat(ContentValue j, LoadContext& ctx) {
    if (!j.IsNumber()) ctx.Fail("expected a number");
    const double d = j.Number();
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. 1e39 is
    // refused because a float ends near 3.4e38.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) ctx.Fail("out of range for a float, got " + j.Text());
    return static_cast<float>(d);
}

}  // namespace detail

void FieldCodec<Color>::Read(ContentValue j, Color& v, LoadContext& ctx) {
    if (j.IsString()) {
        std::string s = j.String();
        if (s.size() != 7 && s.size() != 9) ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        if (s[0] != '#') ctx.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        char* end = nullptr;
        unsigned long x = std::strtoul(s.c_str() + 1, &end, 16);
        if (*end) ctx.Fail("expected hexadecimal digits");
        // Six digits get full alpha: #ff8000 becomes 0xff8000ff, which gives red 1, green 128 /
        // 255, blue 0 and alpha 1.
        if (s.size() == 7) x = (x << 8) | 0xff;
        v = Color(((x >> 24) & 0xff) / 255.f, ((x >> 16) & 0xff) / 255.f, ((x >> 8) & 0xff) / 255.f,
                  (x & 0xff) / 255.f);
        return;
    }
    // Alpha starts at 1, so a colour whose alpha is not filled in stays opaque.
    float f[4]{0, 0, 0, 1};
    detail::ReadFloats(j, f, 4, 3, ctx);
    v = Color(f[0], f[1], f[2], f[3]);
}

namespace {
// Made on first use, so components can register from static initialisers in other files, whatever
// order those run in.
std::unordered_map<std::string, RegisteredComponent>& Registry() {
    static std::unordered_map<std::string, RegisteredComponent> r;
    return r;
}
}  // namespace

// Adding a name again replaces its entry.
void ComponentRegistry::Add(const std::string& name, RegisteredComponent entry) { Registry()[name] = entry; }
// The pointer stays valid while other names are added, since an unordered_map does not move its
// elements.
const RegisteredComponent* ComponentRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

Content::Content(std::string assetsDir) : state_{std::move(assetsDir), nullptr} {}
Content::~Content() = default;

namespace {

// The template files `labels` names, each parsed by `document` (its index) in turn.
void BuildTemplates(const std::vector<std::string>& labels, const std::function<ContentDocument(size_t)>& document) {
    // Destroys the former templates at once, so pointers got earlier from Template() must not be
    // used after this.
    S().templates = std::make_unique<Scene>("Templates", false);
    Scene& into = *S().templates;
    // All files first, then references: templates may name each other in any order.
    LoadContext ctx;
    Guarded(ctx, [&] {
        std::vector<Loaded> loaded;
        for (size_t f = 0; f < labels.size(); ++f) {
            const std::string& label = labels[f];
            ctx.file = label;
            // Keeps a fault in reading this file from being blamed on the last object of the file
            // before.
            ctx.object.clear();
            const ContentDocument doc = document(f);
            const ContentValue list = doc.root()["templates"];
            if (!list.IsArray()) throw ContentError(label, "", "templates", "expected a list of objects");
            Builder b(into, ctx);
            for (size_t i = 0; i < list.size(); ++i) b.Object(list[i], nullptr, "", 1);
            for (auto& l : b.loaded()) loaded.push_back(l);
        }
        // One context serves all the files, so this settles references across them.
        Resolve(ctx, into);
        Check(loaded, ctx);
    });
}

}  // namespace

void Content::SetRoot(std::string assetsDir) { S().root = std::move(assetsDir); }
const std::string& Content::Root() { return S().root; }

void Content::LoadTemplates() {
    const fs::path root(S().root);
    std::error_code ec;
    const fs::file_status status = fs::status(root, ec);
    if (!fs::exists(status)) throw ContentError(root.string(), "", "", "the assets folder does not exist");
    if (!fs::is_directory(status)) throw ContentError(root.string(), "", "", "the assets folder is not a folder");
    ParsedTemplates ahead;
    {
        // get() waits for a worker still running and empties the future, so work read ahead serves
        // one load at most. ParseTemplates catches its own faults; they show up here only as ok
        // being false.
        TemplatesAhead& a = Ahead();
        std::lock_guard<std::mutex> hold(a.lock);
        if (a.parsed.valid()) ahead = a.parsed.get();
    }
    std::vector<std::pair<std::string, std::string>> texts;
    Guarded(LoadContext{}, [&] {
        const std::vector<fs::path> files = TemplateFiles(root);
        if (files.empty() && SceneNames().empty())
            throw ContentError(root.string(), "", "", "the assets folder holds no templates and no scenes");
        // Work read ahead counts only for the same root, the same list of files and unchanged
        // stamps. The && order leaves the disk alone when an earlier test has failed.
        ahead.ok = ahead.ok && ahead.root == S().root && ahead.files == files && ahead.stamps == Stamps(files);
        if (ahead.ok) return;
        // All texts are read before anything is built, so a file that cannot be read leaves the
        // former templates in place.
        for (const auto& f : files) {
            const std::string label = Relative(f);
            texts.emplace_back(label, ReadContentFile(f, label));
        }
    });
    if (ahead.ok)
        BuildTemplates(ahead.labels, [&ahead](size_t i) { return std::move(ahead.documents[i]); });
    else
        LoadTemplatesFromTexts(texts);
}

// Starts reading on another thread so that a later LoadTemplates finds the parsing done. It is
// optional, and helps only if the root is the same by then. Calling it again replaces the earlier
// work, after waiting for a worker still running. On the web it does nothing.
void Content::ReadTemplatesAhead(const std::string& assetsDir) {
#if !TOLVANE_WEB
    TemplatesAhead& a = Ahead();
    std::lock_guard<std::mutex> hold(a.lock);
    try {
        a.parsed = std::async(std::launch::async, ParseTemplates, assetsDir);
    } catch (const std::system_error&) {
        // No thread to spare: LoadTemplates reads them.
    }
#else
    (void)assetsDir;
#endif
}

void Content::LoadTemplatesFromTexts(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> labels;
    for (const auto& f : files) labels.push_back(f.first);
    BuildTemplates(labels, [&files](size_t i) { return ContentDocument::Parse(files[i].first, files[i].second); });
}

// Only root objects count as templates; their children are passed over. If two share a name, the
// first in the scene's order is given. Null means no such template, or none loaded yet.
GameObject* Content::Template(std::string_view name) {
    if (!S().templates) return nullptr;
    for (const auto& o : S().templates->objects())
        if (!o->transform().parent() && o->name == name) return o.get();
    return nullptr;
}

// Names are file names without the extension, sorted: menu.json gives menu. A missing scenes
// folder gives an empty list, and an error while listing ends the walk with the names found so
// far.
std::vector<std::string> Content::SceneNames() {
    std::vector<std::string> names;
    const fs::path dir = fs::path(S().root) / "scenes";
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Content::SceneExists(const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::path(S().root) / "scenes" / (name + ".json"), ec);
}

void Content::BuildScene(const std::string& name, Scene& into) {
    const fs::path f = fs::path(S().root) / "scenes" / (name + ".json");
    const std::string label = Relative(f);
    // Tested before the read so that a wrong name is reported as a missing scene.
    if (!SceneExists(name)) throw ContentError(label, "", "", "no such scene");
    BuildDocument(label, ContentDocument::Parse(label, ReadContentFile(f, label)).root(), "objects", into);
}

void Content::BuildFromText(const std::string& label, const std::string& text, Scene& into) {
    BuildDocument(label, ContentDocument::Parse(label, text).root(), "objects", into);
}

// Builds each scene into a scratch scene that is dropped again, just to bring out its faults. The
// first fault throws and ends the run. The scene named by except is left out.
void Content::ValidateScenes(const std::string& except) {
    const std::vector<std::string> names = SceneNames();
    if (names.empty()) throw ContentError(S().root, "", "", "the assets folder holds no scenes");
    for (const auto& name : names) {
        if (name == except) continue;
        Scene scratch(name, false);
        BuildScene(name, scratch);
    }
}

// Lets SceneManager build scenes from content. With a budget above 0 the first call only moves
// cursor from 0 to 1 and reports unfinished; the next builds the whole scene, however small the
// budget. With budget 0 the first call builds. A ContentError becomes the error text and a false
// return.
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

}  // namespace platform
