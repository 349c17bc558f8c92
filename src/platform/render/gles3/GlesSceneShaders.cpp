#include "platform/render/gles3/GlesSceneShaders.h"

namespace platform::gles {

// Meshes: per-vertex colour, flat normals, lit per vertex (faces are flat, so this is flat
// shading). The fog, the sky gradient behind the vertex it fades into and a UI backdrop's dim
// are worked out per vertex too, so the pixel does nothing but take the interpolated colour:
// its shading is most of a software rasteriser's fill. A vertex past the fog's end takes the
// sky's own colour where it lies on the screen, so far objects melt into the sky.
#define TOLVANE_SKY_BEHIND                                                                                  \
    "uniform vec3 uBgTop;\n"                                                                                \
    "uniform vec3 uBgBottom;\n"                                                                             \
    "uniform vec2 uFlipY;  // x: -1 where the scene is drawn upside down\n"                                 \
    "uniform vec4 uDim;    // a backdrop of the UI folded in: rgb * a + rgb of it (the sky comes dimmed)\n" \
    "vec3 Shade(vec3 rgb, float fog, vec4 clip) {\n"                                                        \
    "    float up = clamp(uFlipY.x * clip.y / max(clip.w, 1e-4) * 0.5 + 0.5, 0.0, 1.0);\n"                  \
    "    return mix(rgb * uDim.a + uDim.rgb, mix(uBgBottom, uBgTop, up), fog);\n"                           \
    "}\n"

const char* const kMeshVS = "#version 300 es\n" TOLVANE_SKY_BEHIND R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform float uOpaque;
uniform vec3 uFog;  // start, end, on
out vec4 vColor;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // The rows hold the linear part L; inverse(transpose(L)) keeps normals right under scaling.
    vec3 n = normalize(inverse(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz)) * aNormal);
    vec3 lit = min(uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0), vec3(1.0));
    lit = mix(lit, vec3(1.0), uUnlit);
    vColor = aColor * iColor;
    vColor.a = max(vColor.a, uOpaque);
    gl_Position = uViewProj * vec4(world, 1.0);
    float fog = uFog.z * smoothstep(uFog.x, uFog.y, distance(world, uCamPos));
    vColor.rgb = Shade(vColor.rgb * lit, fog, gl_Position);
}
)";

// Trails and particles: coloured vertices already in world space, unlit.
const char* const kSimpleVS = "#version 300 es\n" TOLVANE_SKY_BEHIND R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFog;  // start, end, on
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    float fog = uFog.z * smoothstep(uFog.x, uFog.y, distance(aPos, uCamPos));
    vColor = vec4(Shade(aColor.rgb, fog, gl_Position), aColor.a);
}
)";

#undef TOLVANE_SKY_BEHIND

const char* const kColorFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// A full-screen triangle from gl_VertexID, no vertex buffer, on the far plane: drawn after the
// opaque meshes with the depth test, the sky only fills what they left uncovered.
const char* const kBackgroundVS = R"(#version 300 es
out float vY;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vY = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kBackgroundFS = R"(#version 300 es
precision mediump float;
in float vY;
uniform vec3 uBgTop;
uniform vec3 uBgBottom;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBgBottom, uBgTop, clamp(vY, 0.0, 1.0)), 1.0);
}
)";

// The sky of the post pass's texture: two triangles over all of it, the gradient interpolated
// from the corners. Into a target without depth, with nothing but a colour to interpolate,
// a software rasteriser fills it by its fast span path instead of shading every pixel.
const char* const kSkyFillVS = R"(#version 300 es
uniform vec3 uBgTop;
uniform vec3 uBgBottom;
out vec4 vColor;
void main() {
    int i = gl_VertexID;
    vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
    vColor = vec4(mix(uBgBottom, uBgTop, p.y), 1.0);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kSkyFillFS = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The smoothing where there is no multisampling: the scene, sky included, was drawn into a
// texture and copied into the window by a blit (no shading); then the edges where the meshes'
// look changes are drawn over the copy as quads a pixel across, each pixel knowing how far
// its centre lies from the edge. The one the edge runs through takes in the colour across the
// edge as much as the edge covers it there: one filtered read along the pixel's column (or row).
// Everything off the edges is left alone, at no cost.
const char* const kEdgeVS = R"(#version 300 es
layout(location = 0) in vec4 aEdge;  // window pixels x, y; signed distance across; across is x (1) or y (0)
uniform vec2 uScreen;
uniform float uOutFlip;  // 1: drawn into a target that lies upside down
out highp float vAcross;
flat out float vAxis;
void main() {
    vAcross = aEdge.z;
    vAxis = aEdge.w;
    vec2 p = aEdge.xy / uScreen * 2.0 - 1.0;
    gl_Position = vec4(p.x, uOutFlip > 0.5 ? -p.y : p.y, 0.0, 1.0);
}
)";

const char* const kEdgeFS = R"(#version 300 es
precision highp float;
in highp float vAcross;
flat in float vAxis;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform float uFlipH;     // the scene lies upside down in its texture: its height, else 0
uniform float uOutFlipH;  // and so does the target drawn into: its height, else 0
out vec4 fragColor;
void main() {
    // How much of this pixel lies across the edge; the read moves that far toward it.
    float cover = max(0.5 - abs(vAcross), 0.0);
    float step = vAcross < 0.0 ? cover : -cover;
    vec2 fc = vec2(gl_FragCoord.x, abs(uOutFlipH - gl_FragCoord.y)) + (vAxis > 0.5 ? vec2(step, 0.0) : vec2(0.0, step));
    fragColor = vec4(textureLod(uScene, vec2(fc.x, abs(uFlipH - fc.y)) * uTexel, 0.0).rgb, 1.0);
}
)";

// The scene's smaller texture scaled up over the whole window, two triangles, one filtered read
// a pixel (a software rasteriser's own scaling blit is slower). The texture lies upside down
// (uFlip 1) or upright (0).
const char* const kScaleVS = R"(#version 300 es
uniform float uFlip;
out vec2 vUv;
void main() {
    int i = gl_VertexID;
    vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
    vUv = vec2(p.x, mix(p.y, 1.0 - p.y, uFlip));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kScaleFS = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)";
}  // namespace platform::gles
