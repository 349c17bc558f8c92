#include "platform/render/gles3/GlesRendererImpl.h"

#include <algorithm>
#include <functional>

#include "platform/core/Transform.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace platform {

using namespace gles;

// Uploads a mesh on first sight and again when its version moves; returns its table slot.
uint32_t GlesRenderer::Impl::Upload(MeshRenderer& r) {
    Mesh& mesh = *r.mesh;
    uint32_t slot = mesh.gpuHandle;
    // A copied Mesh carries its original's handle: only the owner may use the slot.
    if (slot == 0 || slot > meshes.size() || meshes[slot - 1].owner.lock().get() != &mesh) {
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            meshes.emplace_back();
            slot = static_cast<uint32_t>(meshes.size());
        }
        GpuMesh& g = meshes[slot - 1];
        g = GpuMesh{};
        g.owner = r.mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        using V = Mesh::Vertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<const void*>(offsetof(V, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (GLuint a = 3; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        mesh.gpuHandle = slot;
        mesh.gpuVersion = 0;
    }
    GpuMesh& g = meshes[slot - 1];
    if (mesh.gpuVersion != mesh.version() || g.version != mesh.version()) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        mesh.gpuVersion = mesh.version();
    }
    return slot;
}

// Meshes nobody holds any more (a scene's content was unloaded) give their GPU copy back.
void GlesRenderer::Impl::CollectGarbage() {
    for (size_t i = 0; i < meshes.size(); ++i) {
        GpuMesh& g = meshes[i];
        if (g.vao == 0 || !g.owner.expired()) continue;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        g = GpuMesh{};
        freeSlots.push_back(static_cast<uint32_t>(i + 1));
    }
}

// Wholly past the end of the fog, every vertex of the mesh whose box `rows` place is the sky's
// colour: it has no edge to smooth.
bool GlesRenderer::Impl::PastFog(const Bounds& b, const float (&rows)[3][4]) const {
    if (!RenderWorld::fog()) return false;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const float local[3] = {b.center.x + ((corner & 1) ? b.extents.x : -b.extents.x),
                                b.center.y + ((corner & 2) ? b.extents.y : -b.extents.y),
                                b.center.z + ((corner & 4) ? b.extents.z : -b.extents.z)};
        for (int i = 0; i < 3; ++i) {
            const float w = rows[i][0] * local[0] + rows[i][1] * local[1] + rows[i][2] * local[2] + rows[i][3];
            lo[i] = corner == 0 ? w : std::min(lo[i], w);
            hi[i] = corner == 0 ? w : std::max(hi[i], w);
        }
    }
    const float cam[3] = {camPos.x, camPos.y, camPos.z};
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = std::max({0.f, lo[i] - cam[i], cam[i] - hi[i]});
        d2 += d * d;
    }
    const float end = std::max(RenderWorld::fogEnd(), RenderWorld::fogStart() + 0.01f);
    return d2 > end * end;
}

// What there is to draw; returns the background material, whose tint becomes the sky.
const Material* GlesRenderer::Impl::CollectItems() {
    const Material* backgroundMat = nullptr;
    items.clear();
    for (MeshRenderer* r : RenderWorld::renderers()) {
        if (!r->visible()) continue;
        const Material* mat = r->drawMaterial();
        const Material::Mode mode = mat ? mat->mode : Material::Mode::Opaque;
        if (mode == Material::Mode::Background) {
            if (!backgroundMat) backgroundMat = mat;
            continue;
        }
        if (r->mesh->indices.empty()) continue;
        const Transform& t = r->transform();
        const Quaternion q = t.rotation();
        const Vector3 p = t.position(), sc = t.lossyScale();
        const Vector3 ax = q * Vector3::right() * sc.x, ay = q * Vector3::up() * sc.y,
                      az = q * Vector3::forward() * sc.z;
        Item item{};
        item.renderer = r;
        item.mesh = r->mesh.get();
        item.pass = mode == Material::Mode::Transparent ? kTransparent
                    : mode == Material::Mode::Unlit     ? kUnlit
                                                        : kOpaque;
        const Vector3 center = t.TransformPoint(r->mesh->bounds().center);
        item.depth = Vector3::Dot(center - camPos, camForward);
        const float rows[3][4] = {{ax.x, ay.x, az.x, p.x}, {ax.y, ay.y, az.y, p.y}, {ax.z, ay.z, az.z, p.z}};
        std::copy(&rows[0][0], &rows[0][0] + 12, &item.instance.row[0][0]);
        const Color c = mat ? mat->color() : Color::white();
        item.instance.color[0] = c.r;
        item.instance.color[1] = c.g;
        item.instance.color[2] = c.b;
        item.instance.color[3] = c.a;
        item.edges = smoothFrame && !PastFog(r->mesh->bounds(), rows);
        items.push_back(item);
    }
    return backgroundMat;
}

// Opaque and unlit meshes grouped by mesh (one instanced draw per batch), the batches nearest
// first and each batch's instances front to back, so hidden pixels fail the depth test before
// they are shaded; then the sky; then transparent meshes back to front.
size_t GlesRenderer::Impl::BuildBatches() {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if ((a.pass == kTransparent) != (b.pass == kTransparent)) return b.pass == kTransparent;
        if (a.pass == kTransparent) return a.depth > b.depth;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        if (a.pass != b.pass) return a.pass < b.pass;
        return a.depth < b.depth;
    });
    instances.clear();
    batches.clear();
    size_t opaqueBatches = 0;
    for (size_t i = 0; i < items.size();) {
        const Item& first = items[i];
        const uint32_t gpu = Upload(*first.renderer);
        Batch b{gpu, first.pass, static_cast<int>(instances.size()), 0, first.depth};
        size_t j = i;
        for (; j < items.size() && items[j].mesh == first.mesh && items[j].pass == first.pass; ++j) {
            instances.push_back(items[j].instance);
            ++b.count;
        }
        // Transparent ones are each their own batch unless the same mesh follows in depth order.
        if (first.pass != kTransparent) ++opaqueBatches;
        batches.push_back(b);
        i = j;
    }
    // std::sort, not stable_sort: that one takes a buffer from the heap every frame.
    std::sort(
        batches.begin(), batches.begin() + static_cast<std::ptrdiff_t>(opaqueBatches),
        [](const Batch& a, const Batch& b) { return a.depth != b.depth ? a.depth < b.depth : a.first < b.first; });
    instanceBuffer = instanceVbo.Write(GL_ARRAY_BUFFER, instances.data(),
                                       static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)));

    glEnable(GL_DEPTH_TEST);
    return opaqueBatches;
}

}  // namespace platform
