#include "platform/render/gles3/GlesUiShaders.h"

namespace platform::gles {

const char* const kUiVS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aLod;
layout(location = 4) in float aLayer;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out float vLod;
flat out float vLayer;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLod = aLod;
    vLayer = aLayer;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Everything is premultiplied: the atlas on upload, the glyphs as white, colours by the mesh
// builder. One fetch at the level the quad asks for: unfiltered where texels meet pixels
// one to one (glyphs, sprites at power-of-two scales), filtered only when magnifying.
// Software rasterisers pay most of a UI's cost in texture filtering. Every texture is an array,
// so that sprites and glyphs in different layers are one draw.
const char* const kUiFS = R"(#version 300 es
precision mediump float;
precision mediump sampler2DArray;
in vec2 vUv;
in vec4 vColor;
flat in float vLod;
flat in float vLayer;
uniform sampler2DArray uTex;
out vec4 fragColor;
void main() {
    fragColor = textureLod(uTex, vec3(vUv, vLayer), vLod) * vColor;
}
)";

// Quads under a backdrop that is folded into what is under it: its dim, premultiplied.
const char* const kUiDimFS = R"(#version 300 es
precision mediump float;
precision mediump sampler2DArray;
in vec2 vUv;
in vec4 vColor;
flat in float vLod;
flat in float vLayer;
uniform sampler2DArray uTex;
uniform vec4 uDim;  // the backdrop's colour (rgb) and what it leaves of what is under it (a)
out vec4 fragColor;
void main() {
    vec4 c = textureLod(uTex, vec3(vUv, vLayer), vLod) * vColor;
    fragColor = vec4(c.rgb * uDim.a + uDim.rgb * c.a, c.a);
}
)";

// Quads that all read level 0 unfiltered (at a canvas scale of 1, every glyph and sprite):
// through a sampler that never filters, the same pixels as kUiFS gives them. A plain read and
// nothing after it, with one filter for all, is what a software rasteriser draws fastest.
const char* const kUiLevel0FS = R"(#version 300 es
precision mediump float;
precision mediump sampler2DArray;
in vec2 vUv;
in vec4 vColor;
flat in float vLayer;
uniform sampler2DArray uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vec3(vUv, vLayer)) * vColor;
}
)";

}  // namespace platform::gles
