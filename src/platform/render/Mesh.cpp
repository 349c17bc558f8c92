/*
 * Builds low-poly shapes by appending vertices and indices to one mesh. Boxes, frustums and quads
 * go through AppendQuad to AddTriangle, which a cylinder calls directly; a disc writes vertices
 * that its triangles share. Each public builder ends in PartAdded, which rescans the bounds at
 * once or, after BeginParts, leaves them to EndParts. Winding has to stay clockwise seen from
 * outside, because AddTriangle takes its normals from it.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace platform {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Seeded with a real vertex, so that a default box does not count as part of the mesh.
    Bounds b{vertices[0].position, {}};
    for (const auto& v : vertices) b.Encapsulate(v.position);
    bounds_ = b;
    // Tells holders of a copy that theirs is stale; after a direct edit of the vertices the number
    // moves only once this has run.
    ++version_;
}

void Mesh::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color) {
    // Left-handed world: clockwise seen from outside is front-facing.
    const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    // Three new vertices for each triangle, shared with no neighbour: this keeps the shading flat
    // and lets AddCylinder turn one triangle without disturbing the next.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({a, n, color});
    vertices.push_back({b, n, color});
    vertices.push_back({c, n, color});
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void Mesh::AppendQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
    // Split along the a-c diagonal, so a quad costs six vertices. The corners must go round the
    // rim in order.
    AddTriangle(a, b, c, color);
    AddTriangle(a, c, d, color);
}

void Mesh::AddDisc(const Vector3& center, float radius, int sides, const Color& inner, const Color& outer) {
    if (sides < 3) sides = 3;
    const auto base = static_cast<uint32_t>(vertices.size());
    const Vector3 up = Vector3::up();
    vertices.push_back({center, up, inner});
    for (int ring = 1; ring <= kDiscRings; ++ring) {
        const float u = static_cast<float>(ring) / kDiscRings;
        // Smoothstep, level at both ends so the fade has no hard start or stop: u = 0.25, 0.5,
        // 0.75 and 1 give about 0.16, 0.5, 0.84 and 1.
        const Color c = Color::Lerp(inner, outer, u * u * (3.f - 2.f * u));
        for (int i = 0; i < sides; ++i) {
            const float a = Mathf::PI * 2.f * static_cast<float>(i) / static_cast<float>(sides);
            vertices.push_back({center + Vector3(std::cos(a), 0.f, std::sin(a)) * (radius * u), up, c});
        }
    }
    // Ring 0 is the single centre vertex. The index wraps so the last sector closes on the first:
    // with 24 sides, at(2, 24) is base + 25, the same as at(2, 0).
    auto at = [&](int ring, int i) {
        return ring == 0 ? base : base + 1 + static_cast<uint32_t>((ring - 1) * sides + i % sides);
    };
    // Front faces clockwise seen from above (the world is left-handed).
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector3 n =
            Vector3::Cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
        // Only the sign of y counts, so the cross product is left unnormalised.
        if (n.y < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    for (int i = 0; i < sides; ++i) {
        triangle(at(0, 0), at(1, i), at(1, i + 1));
        for (int ring = 1; ring < kDiscRings; ++ring) {
            triangle(at(ring, i), at(ring + 1, i), at(ring + 1, i + 1));
            triangle(at(ring, i), at(ring + 1, i + 1), at(ring, i + 1));
        }
    }
    PartAdded();
}

void Mesh::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color) {
    AppendQuad(a, b, c, d, color);
    PartAdded();
}

void Mesh::AddFrustum(const Vector3& center, const Vector3& size, float topScale, const Color& color) {
    AppendFrustum(center, size, topScale, color);
    PartAdded();
}

void Mesh::AppendFrustum(const Vector3& center, const Vector3& size, float topScale, const Color& color) {
    const Vector3 h = size * 0.5f;
    const float tx = h.x * topScale, tz = h.z * topScale;
    // Both corner lists go round in the same order, so b[i] sits under t[i] and the side quads can
    // pair them by index.
    const Vector3 b[4] = {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}};
    const Vector3 t[4] = {{-tx, h.y, -tz}, {-tx, h.y, tz}, {tx, h.y, tz}, {tx, h.y, -tz}};
    auto P = [&](const Vector3& v) { return center + v; };
    AppendQuad(P(t[0]), P(t[1]), P(t[2]), P(t[3]), color);  // top
    AppendQuad(P(b[3]), P(b[2]), P(b[1]), P(b[0]), color);  // bottom
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        AppendQuad(P(b[i]), P(b[j]), P(t[j]), P(t[i]), color);  // clockwise seen from outside
    }
}

void Mesh::AddBox(const Vector3& center, const Vector3& size, const Color& color, const Quaternion& rotation) {
    // Vertices before this belong to earlier parts and must not be moved. The box is built around
    // the origin so that the rotation turns it about its own centre before the shift.
    const size_t first = vertices.size();
    AppendFrustum({}, size, 1.f, color);
    for (size_t i = first; i < vertices.size(); ++i) {
        vertices[i].position = rotation * vertices[i].position + center;
        vertices[i].normal = rotation * vertices[i].normal;
    }
    PartAdded();
}

void Mesh::AddCylinder(const Vector3& center, float radius, float length, int axis, int sides, const Color& color) {
    if (sides < 3) sides = 3;
    auto point = [&](float angle, float along) {
        const float a = std::cos(angle) * radius, b = std::sin(angle) * radius;
        switch (axis) {
            case 0: return center + Vector3(along, a, b);
            case 1: return center + Vector3(a, along, b);
            default: return center + Vector3(a, b, along);
        }
    };
    const float h = length * 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = Mathf::PI * 2.f * i / sides, a1 = Mathf::PI * 2.f * (i + 1) / sides;
        const Vector3 p0 = point(a0, -h), p1 = point(a1, -h), q0 = point(a0, h), q1 = point(a1, h);
        // Halfway between two opposite rim points lies the centre of the cap, whichever axis is
        // used.
        const Vector3 cb = point(0, -h) - (point(0, -h) - point(Mathf::PI, -h)) * 0.5f;
        const Vector3 ct = point(0, h) - (point(0, h) - point(Mathf::PI, h)) * 0.5f;
        AddTriangle(p0, p1, q1, color);
        AddTriangle(p0, q1, q0, color);
        AddTriangle(ct, q0, q1, color);
        AddTriangle(cb, p1, p0, color);
    }
    // Make every face point outwards whatever the axis' handedness.
    const Vector3 c = center;
    // Each side added four triangles, so this part owns the last sides * 12 indices. Comparing the
    // normal with the direction from the centre works because the prism is convex. With axis 1 the
    // triangles come out facing inwards and are turned; with 0 or 2 they already face outwards.
    for (size_t i = indices.size() - static_cast<size_t>(sides) * 12; i < indices.size(); i += 3) {
        Vertex& v0 = vertices[indices[i]];
        Vertex& v1 = vertices[indices[i + 1]];
        Vertex& v2 = vertices[indices[i + 2]];
        const Vector3 mid = (v0.position + v1.position + v2.position) * (1.f / 3.f);
        if (Vector3::Dot(v0.normal, mid - c) < 0) {
            // Exchanging two vertices reverses the winding, so the normal has to be negated with
            // it.
            std::swap(v1, v2);
            v0.normal = v1.normal = v2.normal = v0.normal * -1.f;
        }
    }
    PartAdded();
}

}  // namespace platform
