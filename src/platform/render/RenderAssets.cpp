#include "platform/render/RenderAssets.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/content/Content.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct State {
    std::map<std::string, MeshPtr> meshes;  // by name or by inline spec text
    std::map<std::string, MaterialPtr> materials;
    bool libraryRead = false;
    std::map<std::string, std::pair<std::string, Json>> meshSpecs;  // name -> (file, spec)
    std::map<std::string, std::pair<std::string, Json>> materialSpecs;
};

State& S() {
    static State s;
    return s;
}

void ReadLibrary() {
    State& s = S();
    if (s.libraryRead) return;
    s.libraryRead = true;
    auto readDir = [](const char* dir, const char* key, std::map<std::string, std::pair<std::string, Json>>& out) {
        const fs::path path = fs::path(Content::Root()) / dir;
        if (!fs::exists(path)) return;
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(path))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f);
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string label = std::string(dir) + "/" + f.filename().string();
            Json doc;
            try {
                doc = Json::parse(ss.str());
            } catch (const Json::parse_error& e) {
                throw ContentError(label, "", "", std::string("does not parse: ") + e.what());
            }
            if (!doc.is_object() || !doc.contains(key) || !doc[key].is_object())
                throw ContentError(label, "", key, "expected an object of named entries");
            for (auto it = doc[key].begin(); it != doc[key].end(); ++it) out[it.key()] = {label, it.value()};
        }
    };
    readDir("meshes", "meshes", s.meshSpecs);
    readDir("materials", "materials", s.materialSpecs);
}

Vector3 Vec(const Json& j, LoadContext& ctx, Vector3 fallback) {
    if (j.is_null()) return fallback;
    Vector3 v;
    FieldCodec<Vector3>::Read(j, v, ctx);
    return v;
}

Color Col(const Json& j, LoadContext& ctx) {
    Color c = Color::white();
    if (!j.is_null()) FieldCodec<Color>::Read(j, c, ctx);
    return c;
}

const Json& Get(const Json& j, const char* key) {
    static const Json null;
    return j.contains(key) ? j[key] : null;
}

}  // namespace

MeshPtr RenderAssets::BuildMesh(const Json& spec, LoadContext& ctx) {
    if (!spec.is_object() || !spec.contains("parts") || !spec["parts"].is_array())
        ctx.Fail("a mesh needs a list of \"parts\"");
    auto mesh = std::make_shared<Mesh>();
    const Json& parts = spec["parts"];
    for (size_t i = 0; i < parts.size(); ++i) {
        FieldPathScope scope(ctx, "parts[" + std::to_string(i) + "]");
        const Json& p = parts[i];
        if (!p.is_object()) ctx.Fail("expected an object");
        const Vector3 at = Vec(Get(p, "at"), ctx, {});
        const Color color = Col(Get(p, "color"), ctx);
        if (p.contains("box")) {
            mesh->AddBox(at, Vec(p["box"], ctx, {1, 1, 1}), color, Quaternion::Euler(Vec(Get(p, "rotation"), ctx, {})));
        } else if (p.contains("frustum")) {
            const float top = Get(p, "top").is_number() ? p["top"].get<float>() : 1.f;
            mesh->AddFrustum(at, Vec(p["frustum"], ctx, {1, 1, 1}), top, color);
        } else if (p.contains("cylinder")) {
            const Json& c = p["cylinder"];
            if (!c.is_array() || c.size() != 2 || !c[0].is_number() || !c[1].is_number())
                ctx.Fail("\"cylinder\" needs [radius, length]");
            int axis = 1;
            if (p.contains("axis")) {
                const std::string a = p["axis"].is_string() ? p["axis"].get<std::string>() : "";
                if (a != "x" && a != "y" && a != "z") ctx.Fail("\"axis\" must be \"x\", \"y\" or \"z\"");
                axis = a == "x" ? 0 : a == "y" ? 1 : 2;
            }
            const int sides = Get(p, "sides").is_number_integer() ? p["sides"].get<int>() : 12;
            mesh->AddCylinder(at, c[0].get<float>(), c[1].get<float>(), axis, sides, color);
        } else {
            ctx.Fail("a part is a \"box\", \"frustum\" or \"cylinder\"");
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr RenderAssets::LoadMesh(const Json& spec, LoadContext& ctx) {
    State& s = S();
    if (spec.is_string()) {
        const std::string name = spec.get<std::string>();
        if (auto it = s.meshes.find("name:" + name); it != s.meshes.end()) return it->second;
        ReadLibrary();
        auto found = s.meshSpecs.find(name);
        if (found == s.meshSpecs.end()) ctx.Fail("\"" + name + "\" names no mesh");
        LoadContext inner;
        inner.file = found->second.first;
        inner.object = name;
        MeshPtr mesh = BuildMesh(found->second.second, inner);
        mesh->name = name;
        s.meshes["name:" + name] = mesh;
        return mesh;
    }
    const std::string key = "spec:" + spec.dump();
    if (auto it = s.meshes.find(key); it != s.meshes.end()) return it->second;
    MeshPtr mesh = BuildMesh(spec, ctx);
    s.meshes[key] = mesh;
    return mesh;
}

MaterialPtr RenderAssets::LoadMaterial(const Json& spec, LoadContext& ctx) {
    State& s = S();
    const Json* body = &spec;
    std::string key;
    std::string name;
    LoadContext inner;
    LoadContext* at = &ctx;
    if (spec.is_string()) {
        name = spec.get<std::string>();
        key = "name:" + name;
        if (auto it = s.materials.find(key); it != s.materials.end()) return it->second;
        ReadLibrary();
        auto found = s.materialSpecs.find(name);
        if (found == s.materialSpecs.end()) ctx.Fail("\"" + name + "\" names no material");
        body = &found->second.second;
        inner.file = found->second.first;
        inner.object = name;
        at = &inner;
    } else {
        key = "spec:" + spec.dump();
        if (auto it = s.materials.find(key); it != s.materials.end()) return it->second;
    }
    if (!body->is_object()) at->Fail("a material is an object");
    auto m = std::make_shared<Material>();
    m->name = name.empty() ? "Material" : name;
    for (auto it = body->begin(); it != body->end(); ++it) {
        FieldPathScope scope(*at, it.key());
        if (it.key() == "color") {
            m->color(Col(it.value(), *at));
        } else if (it.key() == "tint") {
            m->SetColor("_TintColor", Col(it.value(), *at));
        } else if (it.key() == "mode") {
            const std::string mode = it.value().is_string() ? it.value().get<std::string>() : "";
            if (mode == "opaque")
                m->mode = Material::Mode::Opaque;
            else if (mode == "transparent")
                m->mode = Material::Mode::Transparent;
            else if (mode == "unlit")
                m->mode = Material::Mode::Unlit;
            else if (mode == "background")
                m->mode = Material::Mode::Background;
            else
                at->Fail("expected \"opaque\", \"transparent\", \"unlit\" or \"background\"");
        } else {
            at->Fail("unknown field");
        }
    }
    s.materials[key] = m;
    return m;
}

void RenderAssets::Clear() { S() = State{}; }

}  // namespace platform
