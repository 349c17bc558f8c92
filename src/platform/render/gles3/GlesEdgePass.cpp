#include "platform/render/gles3/GlesRendererImpl.h"

#include <cmath>
#include <utility>

#include "platform/render/Mesh.h"

namespace platform {

using namespace gles;

// The scene's texture into the window by a blit, which a software rasteriser does as a plain
// copy, then, if this frame is smoothed, the meshes' edges over it. A scene smaller than the
// window is smoothed at its own size, in a copy, and then scaled up into the window.
int GlesRenderer::Impl::PostPass(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, postFbo);
    const bool scaled = sceneWidth != width || sceneHeight != height;
    if (!scaled) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, flipY ? height : 0, width, flipY ? 0 : height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // The depth of the scene is not needed once it is in the window.
    const GLenum discard = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 1, &discard);
    if (!scaled) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        return smoothFrame ? DrawEdges(width, height, false) : 0;
    }
    int calls = 0;
    GLuint shown = postColor;
    if (smoothFrame && BindSmooth()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, postFbo);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        calls += DrawEdges(sceneWidth, sceneHeight, flipY);
        shown = smoothColor;
    }
    if (!Ready(scale)) {
        // No program for the filtered copy: the driver's own scaling blit, slower.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shown == smoothColor ? smoothFbo : postFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, flipY ? height : 0, width, flipY ? 0 : height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        return calls;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shown);
    glUseProgram(scale.id);
    glUniform1f(scale.flip, flipY ? 1.f : 0.f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return calls + 1;
}

// The edges of this frame's meshes over the bound target of width x height, which lies upside
// down or not, reading the post pass's texture; returns the draw calls.
int GlesRenderer::Impl::DrawEdges(int width, int height, bool upsideDown) {
    edgeVerts.clear();
    for (const Item& item : items)
        if (item.edges) AddEdges(item, static_cast<float>(width), static_cast<float>(height));
    if (edgeVerts.empty()) return 0;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, postColor);
    glUseProgram(edge.id);
    glUniform2f(edge.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform2f(edge.texel, 1.f / static_cast<float>(width), 1.f / static_cast<float>(height));
    glUniform1f(edge.flipH, flipY ? static_cast<float>(height) : 0.f);
    glUniform1f(edge.outFlip, upsideDown ? 1.f : 0.f);
    glUniform1f(edge.outFlipH, upsideDown ? static_cast<float>(height) : 0.f);
    glBindVertexArray(edgeVao);
    edgeVbo.Write(GL_ARRAY_BUFFER, edgeVerts.data(), static_cast<GLsizeiptr>(edgeVerts.size() * sizeof(EdgeVertex)));
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(EdgeVertex), nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(edgeVerts.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return 1;
}

// The edges of one mesh that face the camera, as quads in window pixels. An edge is cut where
// it passes behind the camera.
void GlesRenderer::Impl::AddEdges(const Item& item, float width, float height) {
    const uint32_t slot = item.mesh->gpuHandle;
    if (slot == 0 || slot > meshes.size()) return;
    GpuMesh& g = meshes[slot - 1];
    if (g.edgesVersion != g.version) {
        if (edgeList.size() + item.mesh->indices.size() > edgeList.capacity()) {
            edgeList.clear();
            for (GpuMesh& other : meshes) other.edgesVersion = 0;
        }
        g.edgesFirst = static_cast<uint32_t>(edgeList.size());
        edgeBuilder.Build(*item.mesh, edgeList);
        g.edgesCount = static_cast<uint32_t>(edgeList.size()) - g.edgesFirst;
        g.edgesVersion = g.version;
    }
    const float(&r)[3][4] = item.instance.row;
    // The camera in the mesh's own space, for which side of each face it is on.
    const float c00 = r[1][1] * r[2][2] - r[1][2] * r[2][1], c01 = r[1][2] * r[2][0] - r[1][0] * r[2][2],
                c02 = r[1][0] * r[2][1] - r[1][1] * r[2][0];
    const float det = r[0][0] * c00 + r[0][1] * c01 + r[0][2] * c02;
    if (std::fabs(det) < 1e-12f) return;  // flattened to nothing
    const float inv = 1.f / det;
    const float d[3] = {camPos.x - r[0][3], camPos.y - r[1][3], camPos.z - r[2][3]};
    const float c10 = r[0][2] * r[2][1] - r[0][1] * r[2][2], c11 = r[0][0] * r[2][2] - r[0][2] * r[2][0],
                c12 = r[0][1] * r[2][0] - r[0][0] * r[2][1];
    const float c20 = r[0][1] * r[1][2] - r[0][2] * r[1][1], c21 = r[0][2] * r[1][0] - r[0][0] * r[1][2],
                c22 = r[0][0] * r[1][1] - r[0][1] * r[1][0];
    const Vector3 eye{(c00 * d[0] + c10 * d[1] + c20 * d[2]) * inv, (c01 * d[0] + c11 * d[1] + c21 * d[2]) * inv,
                      (c02 * d[0] + c12 * d[1] + c22 * d[2]) * inv};
    Mat4 model;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) model.at(row, col) = r[row][col];
    model.at(3, 3) = 1;
    const Mat4 mvp = Multiply(viewProj, model);
    auto clip = [&](const Vector3& p, float(&c)[4]) {
        for (int i = 0; i < 4; ++i) c[i] = mvp.at(i, 0) * p.x + mvp.at(i, 1) * p.y + mvp.at(i, 2) * p.z + mvp.at(i, 3);
    };
    for (uint32_t k = g.edgesFirst; k < g.edgesFirst + g.edgesCount; ++k) {
        const MeshEdges::Edge& e = edgeList[k];
        if (!MeshEdges::Seen(e, eye)) continue;
        float a[4], b[4];
        clip(e.a, a);
        clip(e.b, b);
        // In front of the near plane: z > -w.
        const float da = a[2] + a[3], db = b[2] + b[3];
        if (da <= 0 && db <= 0) continue;
        if (da < 0 || db < 0) {
            float(&out)[4] = da < 0 ? a : b;
            const float t = da / (da - db);
            for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
        }
        if (a[3] <= 1e-6f || b[3] <= 1e-6f) continue;
        const float ax = (a[0] / a[3] * 0.5f + 0.5f) * width, ay = (a[1] / a[3] * 0.5f + 0.5f) * height;
        const float bx = (b[0] / b[3] * 0.5f + 0.5f) * width, by = (b[1] / b[3] * 0.5f + 0.5f) * height;
        if ((ax < -1 && bx < -1) || (ay < -1 && by < -1) || (ax > width + 1 && bx > width + 1) ||
            (ay > height + 1 && by > height + 1))
            continue;
        AddEdgeQuad(ax, ay, bx, by);
    }
}

// A quad along the edge from (x0, y0) to (x1, y1), half a pixel to each side of it across its
// steeper axis and half a pixel past its ends, carrying each corner's distance from the edge:
// it covers just the pixels whose centre the edge passes within half a pixel of, the ones it
// changes, so none is shaded to be thrown away.
void GlesRenderer::Impl::AddEdgeQuad(float x0, float y0, float x1, float y1) {
    const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    // Along is the axis the edge runs on most, across the other one.
    float u0 = steep ? y0 : x0, v0 = steep ? x0 : y0, u1 = steep ? y1 : x1, v1 = steep ? x1 : y1;
    if (u1 < u0) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    if (u1 - u0 < 1e-3f) return;  // a point, seen end on
    const float slope = (v1 - v0) / (u1 - u0);
    u0 -= 0.5f;
    v0 -= 0.5f * slope;
    u1 += 0.5f;
    v1 += 0.5f * slope;
    const float axis = steep ? 1.f : 0.f;
    auto put = [&](float u, float v, float across) {
        edgeVerts.push_back(steep ? EdgeVertex{v, u, across, axis} : EdgeVertex{u, v, across, axis});
    };
    put(u0, v0 - 0.5f, -0.5f);
    put(u0, v0 + 0.5f, 0.5f);
    put(u1, v1 - 0.5f, -0.5f);
    put(u0, v0 + 0.5f, 0.5f);
    put(u1, v1 + 0.5f, 0.5f);
    put(u1, v1 - 0.5f, -0.5f);
}

}  // namespace platform
