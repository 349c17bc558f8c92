#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

#include "platform/ui/UiElement.h"

namespace platform {

class UiBackend;
class Text;

// Turns the last layout into one stream of quads in screen pixels, in drawing order, cut into
// batches of one texture each (the first sprite atlas, the glyphs and the white texel are
// layers of one, so a typical screen is one draw; a picture of another atlas costs a batch of
// its own). Texts are laid out again
// only when their text, their size in pixels or their rectangle's size changed. Allocates nothing once the buffers have
// grown to the screen's size.
class UiMeshBuilder {
public:
    static constexpr int kSlots = 1;
    struct Vertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;  // premultiplied by alpha
        // The texture level the quad reads: at 0 or above that mip level unfiltered (exact
        // where a texel meets a pixel, as glyphs and sprites at power-of-two scales do), below
        // 0 filtered magnification (sprites drawn larger than their pixels).
        float lod;
        float layer;  // of the texture (an array)
    };
    struct Batch {
        int firstIndex = 0;
        int indexCount = 0;
        int textures[kSlots] = {};
        int textureCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    int textLayouts = 0;  // texts laid out in the last Build (to check the caching)
    // The texts the last Build drew, in drawing order; what each laid out is its shown().
    std::vector<const Text*> drawnTexts;
    double coveredPixels = 0;  // summed quad areas: what the rasteriser fills, overdraw included
    uint64_t glyphPages = 0;   // UiBackend::PageBit of every glyph page the last Build draws from

    UiMeshBuilder();
    void Build(const std::vector<UiElement>& elements, UiBackend& backend);
    // Resolves the font and draws the glyphs of every text under the enabled canvases, shown or
    // hidden, with the characters counters change to, and makes room for its layout: a view
    // shown later in play then lays out without touching the heap. Works through the texts for
    // at most `budgetSeconds` a call, so a screen full of hidden views costs no long frame; starts
    // over when the set of canvases (a scene came or went) or the screen's size changed.
    void Warm(UiBackend& backend, int screenWidth, int screenHeight, double budgetSeconds);
    [[nodiscard]] bool warm() const { return warmed_ == warming_.size(); }

private:
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, int texture, int layer,
              uint32_t rgba, float lod);
    int Slot(int texture);
    void LayoutText(Text& text, UiBackend& backend, int pixelSize, float width, float height, float canvasScale);

    uint64_t warmedCanvases_ = 0;
    int warmedWidth_ = 0, warmedHeight_ = 0;
    std::vector<std::pair<Ref<Text>, float>> warming_;  // with their canvas's scale
    size_t warmed_ = 0;
};

}  // namespace platform
