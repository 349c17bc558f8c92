#include "platform/render/MeshEdges.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/render/Mesh.h"

namespace platform {

namespace {

// Corners closer than this are one corner: the parts' faces are made separately, each with
// vertices of its own.
constexpr float kWeld = 1.f / 4096.f;

}  // namespace

// Faces that share no vertices have as many sides as vertices; the factor of three leaves room for
// meshes that do share them.
void MeshEdges::Reserve(size_t vertices) {
    order_.reserve(vertices);
    corner_.reserve(vertices);
    normal_.reserve(vertices);
    sides_.reserve(vertices * 3);
}

void MeshEdges::Build(const Mesh& mesh, std::vector<Edge>& out) {
    const auto& v = mesh.vertices;
    const auto& idx = mesh.indices;
    if (v.empty() || idx.size() < 3) return;

    // One id per distinct corner: the vertices sorted by their rounded place, worked out once.
    auto& order = order_;
    auto& corner = corner_;
    order.resize(v.size());
    corner.resize(v.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        const Vector3& p = v[i].position;
        order[i] = {std::lround(p.x / kWeld), std::lround(p.y / kWeld), std::lround(p.z / kWeld), i};
    }
    auto place = [](const Corner& c) { return std::tie(c.x, c.y, c.z); };
    std::sort(order.begin(), order.end(), [&](const Corner& a, const Corner& b) { return place(a) < place(b); });
    uint32_t id = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && place(order[k]) != place(order[k - 1])) ++id;
        corner[order[k].vertex] = id;
    }

    const size_t faces = idx.size() / 3;
    auto& normal = normal_;
    auto& sides = sides_;
    normal.assign(faces, Vector3{});
    sides.clear();
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t t[3] = {idx[f * 3], idx[f * 3 + 1], idx[f * 3 + 2]};
        if (t[0] >= v.size() || t[1] >= v.size() || t[2] >= v.size()) continue;
        Vector3 n = Vector3::Cross(v[t[1]].position - v[t[0]].position, v[t[2]].position - v[t[0]].position);
        if (n.sqrMagnitude() <= 0) continue;  // a sliver shows no face
        n = n.normalized();
        normal[f] = n;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = corner[t[k]], b = corner[t[(k + 1) % 3]];
            if (a != b) sides.push_back({std::min(a, b), std::max(a, b), f});
        }
    }
    std::sort(sides.begin(), sides.end(),
              [](const Side& a, const Side& b) { return std::tie(a.lo, a.hi, a.face) < std::tie(b.lo, b.hi, b.face); });

    auto at = [&](uint32_t face, uint32_t welded) {
        for (int k = 0; k < 3; ++k)
            if (corner[idx[face * 3 + k]] == welded) return v[idx[face * 3 + k]].position;
        return Vector3{};
    };
    auto colourAt = [&](uint32_t face, uint32_t welded) {
        for (int k = 0; k < 3; ++k)
            if (corner[idx[face * 3 + k]] == welded) return v[idx[face * 3 + k]].color;
        return Color{};
    };
    auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // The colours along the edge on either side: a face of one colour meeting another shows the
    // edge, a colour running smoothly across it (a soft shadow's rings) does not.
    auto sameLook = [&](uint32_t f, uint32_t g, uint32_t lo, uint32_t hi) {
        return Vector3::Dot(normal[f], normal[g]) > 0.9999f && same(colourAt(f, lo), colourAt(g, lo)) &&
               same(colourAt(f, hi), colourAt(g, hi));
    };
    for (size_t i = 0; i < sides.size();) {
        size_t j = i + 1;
        while (j < sides.size() && sides[j].lo == sides[i].lo && sides[j].hi == sides[i].hi) ++j;
        const uint32_t f = sides[i].face;
        const Vector3 a = at(f, sides[i].lo), b = at(f, sides[i].hi);
        if (j - i == 2) {
            const uint32_t g = sides[i + 1].face;
            if (!sameLook(f, g, sides[i].lo, sides[i].hi)) out.push_back({a, b, normal[f], normal[g]});
        } else {
            // Open, or where more than two faces meet (parts touching): each face on its own.
            for (size_t k = i; k < j; ++k) out.push_back({a, b, normal[sides[k].face], {}});
        }
        i = j;
    }
}

}  // namespace platform
