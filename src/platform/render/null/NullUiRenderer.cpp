/*
 * Runs the UI's layout and batching with no graphics device. Draw lays out the canvases and hands
 * this object to the mesh builder as its backend, which can then ask it for fonts and glyphs. Font
 * turns a path into an index into fonts_, and GlyphOf takes that index, so a font must be opened
 * before its glyphs are asked for.
 */
#include "platform/render/null/NullUiRenderer.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/FontFile.h"

namespace platform {

void NullUiRenderer::Draw(int width, int height) {
    Canvas::LayoutAll(width, height);
    mesh_.Build(Canvas::elements(), *this);
}

int NullUiRenderer::Font(const std::string& path) {
    const FontFile* f = FontFile::Open(path);
    if (!f) return -1;
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == f) return static_cast<int>(i);
    fonts_.push_back(f);
    return static_cast<int>(fonts_.size() - 1);
}

const UiBackend::Glyph* NullUiRenderer::GlyphOf(int font, int pixelSize, int outline, uint32_t codepoint) {
    if (font < 0 || font >= static_cast<int>(fonts_.size()) || pixelSize <= 0) return nullptr;
    const uint64_t key = (static_cast<uint64_t>(font & 0xFF) << 56) |
                         (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) |
                         (static_cast<uint64_t>(outline & 0xFF) << 32) | codepoint;
    // Returned pointers stay valid as the cache grows: an unordered_map does not move its
    // elements.
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    const FontFile& f = *fonts_[static_cast<size_t>(font)];
    if (!f.Has(codepoint)) return nullptr;
    const FontFile::Box box = f.InkBox(codepoint, pixelSize);
    Glyph g{};
    if (!box.empty()) {
        // The outline adds to both sides: ink 10 wide with outline 2 gives 14.
        g.width = box.right - box.left + 2 * outline;
        g.height = box.top - box.bottom + 2 * outline;
        g.left = box.left - outline;
        g.top = box.top + outline;
    }
    g.u1 = g.v1 = 1;
    g.texture = kGlyphTexture;
    g.layer = 2;
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace platform
