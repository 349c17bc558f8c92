/*
 * Turns JSON descriptions into shared meshes and materials. LoadMesh and LoadMaterial take either
 * a name or an inline spec and look in the cache first; on a miss, a name is resolved through the
 * library, which ReadLibrary fills from the content folders on first need. The result is built
 * field by field, with faults reported through a LoadContext, and cached only when complete. Later
 * requests with the same name or text get the same object, so a change to it shows wherever it is
 * used.
 */
#include "platform/render/RenderAssets.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/content/Content.h"
#include "platform/content/ContentDocument.h"
#include "platform/content/ContentParse.h"

namespace fs = std::filesystem;

namespace platform {

// Keys in the first two maps start with "name:" or "spec:", so a library name can never collide
// with the text of an inline spec. The spec maps hold values that lie in `library`, so those
// documents have to be kept as long as the maps are used.
struct RenderAssets::Cache {
    std::map<std::string, MeshPtr> meshes;  // by name or by inline spec text
    std::map<std::string, MaterialPtr> materials;
    bool libraryRead = false;
    std::vector<ContentDocument> library;                                   // the files the specs below lie in
    std::map<std::string, std::pair<std::string, ContentValue>> meshSpecs;  // name -> (file, spec)
    std::map<std::string, std::pair<std::string, ContentValue>> materialSpecs;
};

RenderAssets::RenderAssets() : cache_(std::make_unique<Cache>()) {}
// Defined here because destroying the cache needs the complete Cache type.
RenderAssets::~RenderAssets() = default;

namespace {

using State = RenderAssets::Cache;
State& S() { return RenderAssets::cache(); }

// Reads both folders once and indexes their entries by name without building anything; meshes and
// materials are made when first asked for.
void ReadLibrary() {
    State& s = S();
    if (s.libraryRead) return;
    // An earlier attempt that failed midway may have left documents behind.
    s.library.clear();
    auto readDir = [&s](const char* dir, const char* key,
                        std::map<std::string, std::pair<std::string, ContentValue>>& out) {
        out.clear();
        const fs::path path = fs::path(Content::Root()) / dir;
        // A missing folder counts as an empty library, not as a fault.
        if (!fs::exists(path)) return;
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(path))
            if (e.path().extension() == ".json") files.push_back(e.path());
        // Directory order is unspecified, while a later file replaces an entry of the same name.
        // Sorting makes the winner predictable: with "wheel" in both a.json and b.json, the one in
        // b.json is kept.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            const std::string label = std::string(dir) + "/" + f.filename().string();
            const ContentValue entries =
                s.library.emplace_back(ContentDocument::Parse(label, ReadContentFile(f, label))).root()[key];
            if (!entries.IsObject()) throw ContentError(label, "", key, "expected an object of named entries");
            for (auto it = entries.begin(), end = entries.end(); it != end; ++it) out[it.key()] = {label, it.value()};
        }
    };
    readDir("meshes", "meshes", s.meshSpecs);
    readDir("materials", "materials", s.materialSpecs);
    s.libraryRead = true;  // only once whole: a fault is met again on the next look-up
}

// The fallback stands in for a JSON null only; other values go to the codec, which reports faults
// through ctx.
Vector3 Vec(ContentValue j, LoadContext& ctx, Vector3 fallback) {
    if (j.IsNull()) return fallback;
    Vector3 v;
    FieldCodec<Vector3>::Read(j, v, ctx);
    return v;
}

Color Col(ContentValue j, LoadContext& ctx) {
    Color c = Color::white();
    if (!j.IsNull()) FieldCodec<Color>::Read(j, c, ctx);
    return c;
}

// What one generated part adds (see Mesh): a box or frustum has six quads; a cylinder four
// triangles a side.
constexpr size_t kBoxVertices = 36;
// Four triangles of three unshared vertices. These counts must follow the builders in Mesh, since
// BuildMesh checks its limit with them before adding a part.
constexpr size_t kCylinderVerticesPerSide = 12;
// One vertex on each ring; the single centre vertex is added where the count is used.
constexpr size_t kDiscVerticesPerSide = Mesh::kDiscRings;

// The keys a part of each shape takes.
bool PartTakes(std::string_view shape, std::string_view key) {
    // The shape's own key is allowed because it carries the dimensions, as in "box" with its size.
    // The last return serves the cylinder, the one shape not tested by name.
    if (key == "at" || key == "color" || key == shape) return true;
    if (shape == "box") return key == "rotation";
    if (shape == "frustum") return key == "top";
    if (shape == "disc") return key == "edge" || key == "sides";
    return key == "axis" || key == "sides";
}

[[noreturn]] void FailTooManyVertices(LoadContext& ctx) {
    ctx.Fail("the mesh would have more than " + std::to_string(RenderAssets::kMaxMeshVertices) + " vertices");
}

}  // namespace

// Checks and builds in one pass over the parts. A fault in any part abandons the whole mesh, so
// callers never see a partial one.
MeshPtr RenderAssets::BuildMesh(ContentValue spec, LoadContext& ctx) {
    if (!spec.IsObject() || !spec.Has("parts") || !spec["parts"].IsArray())
        ctx.Fail("a mesh needs a list of \"parts\"");
    // Unknown keys are refused so that a misspelt field is reported instead of being silently
    // ignored.
    for (auto it = spec.begin(); it != spec.end(); ++it)
        if (it.key() != "parts") {
            FieldPathScope scope(ctx, it.key());
            ctx.Fail("unknown field");
        }
    auto mesh = std::make_shared<Mesh>();
    // Holds back the bounds until EndParts; otherwise every part would scan all the vertices
    // before it again.
    mesh->BeginParts();
    ContentValue parts = spec["parts"];
    size_t vertices = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Adds the part's index to the path that a fault is reported under, until the end of this
        // round. The nested scopes below add the field in the same way.
        FieldPathScope scope(ctx, "parts" + detail::IndexField(i));
        ContentValue p = parts[i];
        if (!p.IsObject()) ctx.Fail("expected an object");
        const char* kind = nullptr;
        // Runs through all four shapes even after a match, so that a part naming two of them is
        // refused instead of taking the first.
        for (const char* k : {"box", "frustum", "cylinder", "disc"})
            if (p.Has(k)) {
                if (kind)
                    ctx.Fail("a part is one of \"box\", \"frustum\", \"cylinder\" or \"disc\", not both \"" +
                             std::string(kind) + "\" and \"" + k + "\"");
                kind = k;
            }
        if (!kind) ctx.Fail("a part is a \"box\", \"frustum\", \"cylinder\" or \"disc\"");
        const std::string_view shape = kind;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (!PartTakes(shape, it.key())) {
                FieldPathScope field(ctx, it.key());
                ctx.Fail("unknown field for a " + std::string(shape));
            }
        Vector3 at;
        Color color = Color::white();
        if (p.Has("at")) {
            FieldPathScope field(ctx, "at");
            at = Vec(p["at"], ctx, {});
        }
        if (p.Has("color")) {
            FieldPathScope field(ctx, "color");
            color = Col(p["color"], ctx);
        }
        if (shape == "box") {
            Vector3 size, rotation;
            {
                FieldPathScope field(ctx, "box");
                size = Vec(p["box"], ctx, {1, 1, 1});
            }
            if (p.Has("rotation")) {
                FieldPathScope field(ctx, "rotation");
                rotation = Vec(p["rotation"], ctx, {});
            }
            // Counted before the part is built, so an oversized spec stops without its vertices
            // being allocated. Two boxes and a 12-sided cylinder come to 36 + 36 + 144 = 216.
            vertices += kBoxVertices;
            if (vertices > kMaxMeshVertices) FailTooManyVertices(ctx);
            mesh->AddBox(at, size, color, Quaternion::Euler(rotation));
        } else if (shape == "frustum") {
            Vector3 size;
            float top = 1.f;
            {
                FieldPathScope field(ctx, "frustum");
                size = Vec(p["frustum"], ctx, {1, 1, 1});
            }
            if (p.Has("top")) {
                FieldPathScope field(ctx, "top");
                FieldCodec<float>::Read(p["top"], top, ctx);
            }
            vertices += kBoxVertices;
            if (vertices > kMaxMeshVertices) FailTooManyVertices(ctx);
            mesh->AddFrustum(at, size, top, color);
        } else if (shape == "disc") {
            float radius = 0;
            {
                FieldPathScope field(ctx, "disc");
                FieldCodec<float>::Read(p["disc"], radius, ctx);
                // Written as a negation so that NaN is refused as well as zero and negative
                // values.
                if (!(radius > 0)) ctx.Fail("a disc's radius is above 0");
            }
            // Without an "edge" the disc has one colour throughout.
            Color edge = color;
            if (p.Has("edge")) {
                FieldPathScope field(ctx, "edge");
                edge = Col(p["edge"], ctx);
            }
            int sides = 24;
            if (p.Has("sides")) {
                FieldPathScope field(ctx, "sides");
                sides = static_cast<int>(detail::ReadInteger(p["sides"], kMinCylinderSides, kMaxCylinderSides, ctx));
            }
            // Four rings plus the centre: the default 24 sides make 4 * 24 + 1 = 97 vertices.
            vertices += kDiscVerticesPerSide * static_cast<size_t>(sides) + 1;
            if (vertices > kMaxMeshVertices) FailTooManyVertices(ctx);
            mesh->AddDisc(at, radius, sides, color, edge);
        } else {
            float dims[2]{};
            {
                FieldPathScope field(ctx, "cylinder");
                ContentValue c = p["cylinder"];
                if (!c.IsArray() || c.size() != 2) ctx.Fail("\"cylinder\" needs [radius, length]");
                detail::ReadFloats(c, dims, 2, 2, ctx);
            }
            // Upright along y unless the part says otherwise; the numbers are those
            // Mesh::AddCylinder switches on.
            int axis = 1;
            if (p.Has("axis")) {
                FieldPathScope field(ctx, "axis");
                const std::string a = p["axis"].IsString() ? p["axis"].String() : "";
                if (a != "x" && a != "y" && a != "z") ctx.Fail("\"axis\" must be \"x\", \"y\" or \"z\"");
                axis = a == "x" ? 0 : a == "y" ? 1 : 2;
            }
            int sides = 12;
            if (p.Has("sides")) {
                FieldPathScope field(ctx, "sides");
                sides = static_cast<int>(detail::ReadInteger(p["sides"], kMinCylinderSides, kMaxCylinderSides, ctx));
            }
            vertices += kCylinderVerticesPerSide * static_cast<size_t>(sides);
            if (vertices > kMaxMeshVertices) FailTooManyVertices(ctx);
            mesh->AddCylinder(at, dims[0], dims[1], axis, sides, color);
        }
    }
    // Must come after the last part: it works out the bounds and ends the deferral, so later
    // additions to this mesh update them again.
    mesh->EndParts();
    return mesh;
}

MeshPtr RenderAssets::LoadMesh(ContentValue spec, LoadContext& ctx) {
    State& s = S();
    if (spec.IsString()) {
        const std::string name = spec.String();
        // Looked up before ReadLibrary, so a mesh already built needs no file access.
        if (auto it = s.meshes.find("name:" + name); it != s.meshes.end()) return it->second;
        ReadLibrary();
        auto found = s.meshSpecs.find(name);
        if (found == s.meshSpecs.end()) ctx.Fail("\"" + name + "\" names no mesh");
        // A fresh context, so that a fault inside the entry is reported against the library file
        // and entry name and not against the place that mentioned it.
        LoadContext inner;
        inner.file = found->second.first;
        inner.object = name;
        MeshPtr mesh = BuildMesh(found->second.second, inner);
        mesh->name = name;
        // Stored only after a successful build; a failing entry is tried again, and reported
        // again, at the next request.
        s.meshes["name:" + name] = mesh;
        return mesh;
    }
    // Inline specs with equal text share one mesh. It gets no name, and its faults belong to the
    // caller's context.
    const std::string key = "spec:" + spec.Text();
    if (auto it = s.meshes.find(key); it != s.meshes.end()) return it->second;
    MeshPtr mesh = BuildMesh(spec, ctx);
    s.meshes[key] = mesh;
    return mesh;
}

// Named and inline materials share the parsing below; the first branch only settles the cache key,
// the body to read and the context that receives faults.
MaterialPtr RenderAssets::LoadMaterial(ContentValue spec, LoadContext& ctx) {
    State& s = S();
    ContentValue body = spec;
    std::string key;
    std::string name;
    // Declared out here because `at` may point to it until the end of the function.
    LoadContext inner;
    LoadContext* at = &ctx;
    if (spec.IsString()) {
        name = spec.String();
        key = "name:" + name;
        if (auto it = s.materials.find(key); it != s.materials.end()) return it->second;
        ReadLibrary();
        auto found = s.materialSpecs.find(name);
        if (found == s.materialSpecs.end()) ctx.Fail("\"" + name + "\" names no material");
        body = found->second.second;
        inner.file = found->second.first;
        inner.object = name;
        at = &inner;
    } else {
        key = "spec:" + spec.Text();
        if (auto it = s.materials.find(key); it != s.materials.end()) return it->second;
    }
    // Checked after the branches, so it covers a library entry as well as an inline value.
    if (!body.IsObject()) at->Fail("a material is an object");
    auto m = std::make_shared<Material>();
    m->name = name.empty() ? "Material" : name;
    for (auto it = body.begin(), end = body.end(); it != end; ++it) {
        // Hides the outer `key` inside the loop: this one is the field's name, the outer one the
        // cache key.
        const std::string& key = it.key();
        const ContentValue value = it.value();
        FieldPathScope scope(*at, key);
        if (key == "color") {
            m->color(Col(value, *at));
        } else if (key == "tint") {
            m->SetColor("_TintColor", Col(value, *at));
        } else if (key == "mode") {
            const std::string mode = value.IsString() ? value.String() : "";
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
    // The outer cache key again. It is reached only when every field was accepted, so a faulty
    // material is never cached.
    s.materials[key] = m;
    return m;
}

}  // namespace platform
