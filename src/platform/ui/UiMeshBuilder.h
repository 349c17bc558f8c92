#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/UiElement.h"

namespace platform {

class UiBackend;
class Text;

// Turns the last layout into one stream of quads in screen pixels, in drawing order, cut into
// batches that each use at most kSlots textures (the sprite atlas and the glyph atlas share a
// batch, so a typical screen is one draw). Texts are laid out again only when their text, their
// size in pixels or their rectangle's size changed. Allocates nothing once the buffers have
// grown to the screen's size.
class UiMeshBuilder {
public:
    static constexpr int kSlots = 4;
    struct Vertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;  // premultiplied by alpha
        float slot;          // which of the batch's textures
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

    UiMeshBuilder();
    void Build(const std::vector<UiElement>& elements, UiBackend& backend);

private:
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, int texture,
              uint32_t rgba);
    int Slot(int texture);
    void LayoutText(Text& text, UiBackend& backend, int pixelSize, float width, float height, float canvasScale);
};

}  // namespace platform
