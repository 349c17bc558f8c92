#include "platform/render/gles3/GlesRendererImpl.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"

namespace platform {

using namespace gles;

void GlesRenderer::Impl::SetShared(const Program& p) const {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, drawViewProj.m);
    glUniform2f(p.flipY, flipY ? -1.f : 1.f, flipY ? static_cast<float>(viewportH) : 0.f);
    glUniform3f(p.camPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(p.bgTop, bgTop.r, bgTop.g, bgTop.b);
    glUniform3f(p.bgBottom, bgBottom.r, bgBottom.g, bgBottom.b);
    glUniform4f(p.dim, dim.add[0], dim.add[1], dim.add[2], dim.scale);
    glUniform3f(p.fog, RenderWorld::fogStart(), std::max(RenderWorld::fogEnd(), RenderWorld::fogStart() + 0.01f),
                RenderWorld::fog() ? 1.f : 0.f);
}

// Blending "over"; the framebuffer's alpha stays 1 so a compositor never sees through it.
void GlesRenderer::Impl::BlendFunc() const {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

// The sky's colours and the clear. True when there is a sky to draw; into the post pass's
// texture it fills the colour first, so only depth is cleared.
bool GlesRenderer::Impl::BeginBackground(const Material* backgroundMat, const Camera& cam, bool post) {
    if (backgroundMat) {
        const Color tint =
            backgroundMat->HasProperty("_TintColor") ? backgroundMat->GetColor("_TintColor") : backgroundMat->color();
        // The tint itself at the top, a lighter haze toward the horizon below.
        bgTop = tint;
        bgBottom = Color::Lerp(tint, Color::white(), 0.35f);
    } else {
        bgTop = bgBottom = cam.backgroundColor;
    }
    for (Color* c : {&bgTop, &bgBottom}) {
        c->r = c->r * dim.scale + dim.add[0];
        c->g = c->g * dim.scale + dim.add[1];
        c->b = c->b * dim.scale + dim.add[2];
    }
    glClearColor(bgTop.r, bgTop.g, bgTop.b, 1);
    glClear(backgroundMat && post ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return backgroundMat != nullptr;
}

// The post pass's texture filled with the gradient through the target that has no depth; the
// scene then goes over it.
int GlesRenderer::Impl::SkyFill() {
    if (!Ready(skyFill)) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, skyFbo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyFill.id);
    // Upside down where the scene that goes over it is.
    const Color& top = flipY ? bgBottom : bgTop;
    const Color& bottom = flipY ? bgTop : bgBottom;
    glUniform3f(skyFill.bgTop, top.r, top.g, top.b);
    glUniform3f(skyFill.bgBottom, bottom.r, bottom.g, bottom.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
    return 1;
}

// The gradient where no opaque mesh is: depth-tested on the far plane, writing no depth.
int GlesRenderer::Impl::SkyPass() {
    if (!Ready(background)) return 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // the full-screen triangle winds counter-clockwise
    glUseProgram(background.id);
    glUniform3f(background.bgTop, bgTop.r, bgTop.g, bgTop.b);
    glUniform3f(background.bgBottom, bgBottom.r, bgBottom.g, bgBottom.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return 1;
}

// Draws the batches BuildBatches made: the opaque ones, the sky behind them, the transparent ones.
int GlesRenderer::Impl::MeshPass(bool sky) {
    int calls = 0;
    const size_t opaqueBatches = BuildBatches();

    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(flipY ? GL_CCW : GL_CW);  // clockwise seen from outside is the front (Mesh); upside down it turns
    BlendFunc();

    Vector3 lightDir{0.3f, -0.8f, 0.5f};
    Color lightColor{0.75f, 0.73f, 0.7f, 1};
    for (Light* l : RenderWorld::lights()) {
        if (!l->isActiveAndEnabled()) continue;
        lightDir = l->transform().forward();
        lightColor = l->color * l->intensity;
        break;
    }
    lightDir = lightDir.normalized();
    const Color amb = RenderWorld::ambientLight();
    auto drawBatches = [&](size_t from, size_t to) {
        if (from >= to) return;
        glEnable(GL_CULL_FACE);
        SetShared(mesh);
        glUniform3f(mesh.lightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(mesh.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(mesh.ambient, amb.r, amb.g, amb.b);
        int pass = -1;
        for (size_t k = from; k < to; ++k) {
            const Batch& b = batches[k];
            if (b.pass != pass) {
                pass = b.pass;
                glUniform1f(mesh.unlit, pass == kUnlit ? 1.f : 0.f);
                glUniform1f(mesh.opaque, pass == kTransparent ? 0.f : 1.f);
                if (pass == kTransparent) {
                    glEnable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            const GpuMesh& g = meshes[b.gpu - 1];
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            const size_t base = static_cast<size_t>(b.first) * sizeof(Instance);
            for (GLuint a = 0; a < 4; ++a)
                glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
            ++calls;
            instancesDrawn += b.count;
        }
    };
    drawBatches(0, opaqueBatches);
    if (sky) calls += SkyPass();
    drawBatches(opaqueBatches, batches.size());
    batchesDrawn = static_cast<int>(batches.size());
    return calls;
}

}  // namespace platform
