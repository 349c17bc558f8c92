/*
 * Turns trails and particles into triangles in world space and draws them blended over the scene.
 * BuildTrails and BuildParticles append to the same vertex and index lists, which EffectsPass
 * clears first, uploads once and draws in up to two calls. The trails have to be built first,
 * because the index count taken between the two builders is what separates the draws.
 */
#include "platform/render/gles3/GlesRendererImpl.h"

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

namespace platform {

using namespace gles;

// Ribbons lying flat on the ground their object stands on (wheel marks), wide at the object
// and narrow and faded at the tail. Where the path runs along the object's up, they face the
// camera instead.
void GlesRenderer::Impl::BuildTrails() {
    for (TrailRenderer* t : RenderWorld::trails()) {
        const int n = t->pointCount();
        if (n < 1 || !t->isActiveAndEnabled()) continue;
        // The newest point lags the object by up to minVertexDistance: end at the object.
        const Vector3 head = t->transform().position();
        const Vector3 ground = t->transform().up();
        // Skips the extra point when the newest one is already at the object, since a segment of
        // no length would have no direction.
        const bool withHead = Vector3::Distance(t->point(n - 1).position, head) > 1e-4f;
        const int count = n + (withHead ? 1 : 0);
        // Two points are the least that make a ribbon; this also keeps the division by count - 1
        // and the look back to at(i - 1) valid below.
        if (count < 2) continue;
        auto at = [&](int i) { return i < n ? t->point(i).position : head; };
        const auto base = static_cast<uint32_t>(simpleVerts.size());
        for (int i = 0; i < count; ++i) {
            const Vector3 p = at(i);
            // Each point looks ahead to the next one; the last has none and takes the direction of
            // the segment behind it.
            const Vector3 along = (i + 1 < count ? at(i + 1) - p : p - at(i - 1)).normalized();
            Vector3 side = Vector3::Cross(ground, along).normalized();
            // The cross product vanishes when the path is parallel to up, so the width is laid
            // across the line to the camera.
            if (side == Vector3::zero()) side = Vector3::Cross(along, camPos - p).normalized();
            const float k = static_cast<float>(i) / static_cast<float>(count - 1);  // 0 tail, 1 head
            const float half = Mathf::Lerp(t->endWidth, t->startWidth, k) * 0.5f;
            side *= half;
            const Color c = t->color;
            const float a = c.a * k;
            const Vector3 l = p - side, r = p + side;
            simpleVerts.push_back({{l.x, l.y, l.z}, {c.r, c.g, c.b, a}});
            simpleVerts.push_back({{r.x, r.y, r.z}, {c.r, c.g, c.b, a}});
        }
        for (int i = 0; i + 1 < count; ++i) {
            const uint32_t v = base + static_cast<uint32_t>(i) * 2;
            // Each point owns two vertices, left then right, so v + 2 and v + 3 belong to the next
            // point. For i = 1 in the first trail this gives triangles 2, 3, 5 and 2, 5, 4.
            simpleIndices.insert(simpleIndices.end(), {v, v + 1, v + 3, v, v + 3, v + 2});
        }
    }
}

// Camera-facing squares that shrink and fade over their life.
void GlesRenderer::Impl::BuildParticles() {
    for (ParticleSystem* ps : RenderWorld::particles()) {
        const int n = ps->liveCount();
        if (n == 0 || !ps->isActiveAndEnabled()) continue;
        const Color c = ps->startColor;
        for (int i = 0; i < n; ++i) {
            const ParticleSystem::Particle& p = ps->particles()[static_cast<size_t>(i)];
            // A particle without a positive lifetime counts as fully aged, which avoids the
            // division and makes its alpha 0.
            const float life = p.life > 0 ? Mathf::Clamp01(p.age / p.life) : 1.f;
            // The square shrinks to half its starting size by the end of its life.
            const float half = p.size * 0.5f * (1.f - 0.5f * life);
            // Full alpha for the first half of life, then a straight fade: at life 0.75 the factor
            // is 0.5, at 1 it is 0.
            const float a = c.a * (life < 0.5f ? 1.f : 1.f - (life - 0.5f) * 2.f);
            const Vector3 r = camRight * half, u = camUp * half;
            const Vector3 q[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
            const auto base = static_cast<uint32_t>(simpleVerts.size());
            for (const Vector3& v : q) simpleVerts.push_back({{v.x, v.y, v.z}, {c.r, c.g, c.b, a}});
            simpleIndices.insert(simpleIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
}

// Trails, then particles.
int GlesRenderer::Impl::EffectsPass() {
    int calls = 0;
    // Trails, then particles: blended, depth-tested, never writing depth, seen from both sides.
    simpleVerts.clear();
    simpleIndices.clear();
    BuildTrails();
    // Marks where the particles' indices start.
    const size_t trailIndices = simpleIndices.size();
    BuildParticles();
    if (!simpleIndices.empty()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        SetShared(simple);
        glBindVertexArray(simpleVao);
        // Marks lie on the very surface they were drawn on: always win the depth tie.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -4.f);
        BlendFunc();
        simpleVbo.Write(GL_ARRAY_BUFFER, simpleVerts.data(),
                        static_cast<GLsizeiptr>(simpleVerts.size() * sizeof(SimpleVertex)));
        // The pointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call, so it
        // is set after the vertex upload.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SimpleVertex),
                              reinterpret_cast<const void*>(offsetof(SimpleVertex, pos)));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SimpleVertex),
                              reinterpret_cast<const void*>(offsetof(SimpleVertex, color)));
        simpleIbo.Write(GL_ELEMENT_ARRAY_BUFFER, simpleIndices.data(),
                        static_cast<GLsizeiptr>(simpleIndices.size() * sizeof(uint32_t)));
        if (trailIndices > 0) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(trailIndices), GL_UNSIGNED_INT, nullptr);
            ++calls;
        }
        if (simpleIndices.size() > trailIndices) {
            // With an index buffer bound, the last argument is an offset in bytes: 12 trail
            // indices put the first particle index at byte 48.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(simpleIndices.size() - trailIndices), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(trailIndices * sizeof(uint32_t)));
            ++calls;
        }
    }
    // Runs even when nothing was drawn, so the pass leaves the same state either way.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
}

}  // namespace platform
