/*
 * Turns the laid-out rectangles of a frame into one vertex and index list, cut into batches by the
 * textures they read. Build walks the elements in drawing order: an image becomes one quad or
 * nine, and a text is replayed from the glyph list cached in it, which LayoutText refills only
 * when something it depends on changed. Both end in Quad, which has Slot enter the texture in the
 * current batch before it adds geometry. Warm works ahead of drawing within a time budget, asking
 * the backend for glyphs that texts are likely to need. Both paths find fonts through FontOf,
 * which keeps its answer in the text's layout cache.
 */
#include "platform/ui/UiMeshBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBackend.h"
#include "platform/ui/UiWorld.h"

namespace platform {

namespace {

// Kept apart from -1, which in the layout cache means not looked for yet.
constexpr int kNoFont = -2;  // looked for and not found: never looked for again
// Sizes the line array on LayoutText's stack; BreakLines stops there, so text beyond the 64th line
// is not laid out.
constexpr int kMaxLines = 64;
constexpr float kGlyphLod = 0.01f;  // level 0, unfiltered: glyphs land on whole pixels

// Sprite pixels are canvas units: a sprite drawn at half size reads the half-size level.
float SpriteLod(Vector2 screenScale) {
    // The more shrunken axis decides. Scale 0.5 gives log2(2) = 1 and 0.25 gives 2, while 1 gives
    // 0, which is raised to 0.01; only sprites enlarged beyond 1.2 get the negative value.
    const float s = std::min(std::abs(screenScale.x), std::abs(screenScale.y));
    if (s > 1.2f) return -1.f;
    // Keeps the division below away from zero.
    if (s <= 0) return 0.01f;
    return std::max(0.01f, std::round(std::log2(1.f / s)));
}

// The weights add up to 1, so white stays white and only loses half its alpha; opaque pure red
// becomes grey 0.3 at alpha 0.5.
Color Disabled(Color c) {
    const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    return {grey, grey, grey, c.a * 0.5f};
}

// Colours are premultiplied by alpha and packed with red in the lowest byte, the order Quad
// unpacks. White at alpha 0.5 gives 128 in all four bytes.
uint32_t Pack(Color c) {
    auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const float a = std::clamp(c.a, 0.f, 1.f);
    return q(c.r * a) | (q(c.g * a) << 8) | (q(c.b * a) << 16) | (q(a) << 24);
}

// Next code point of UTF-8 text; malformed bytes read as themselves.
uint32_t Next(std::string_view s, size_t& i) {
    // The caller must ensure i < s.size(). At least this one byte is consumed on each call, which
    // is what ends the loops over a text.
    const auto b = static_cast<unsigned char>(s[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The lead byte gives its low bits and each following byte six more: 0xC3 0xA9 gives 3, then 3
    // * 64 + 0x29 = 0xE9.
    uint32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
    for (; extra > 0 && i < s.size(); --extra) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A byte that does not continue the sequence is left unread, to start the next code point.
        if ((c & 0xC0) != 0x80) break;
        cp = (cp << 6) | (c & 0x3Fu);
        ++i;
    }
    return cp;
}

// The font a text is drawn in, looked for once.
int FontOf(Text& text, UiBackend& backend) {
    Text::Layout& L = text.layoutCache();
    if (L.backend != backend.backendId()) {  // another renderer's font ids
        L.backend = backend.backendId();
        L.fontId = -1;
    }
    // Both outcomes replace the -1, so the path is resolved and the file opened once per backend,
    // even when that fails.
    if (L.fontId == -1) {
        const std::string path = Text::FontPath(text.font);
        L.file = path.empty() ? nullptr : FontFile::Open(path);
        L.fontId = L.file ? backend.Font(path) : kNoFont;
        // A backend reports failure as -1, which would read as not looked for yet and be tried
        // again on each call.
        if (L.fontId < 0) L.fontId = kNoFont;
    }
    return L.fontId;
}

// At least one pixel when the outline is on, since 0 asks GlyphOf for the plain face. Width 4 at
// scale 0.5 gives 2; at scale 0.1 it rounds to 0 and is raised to 1.
int OutlinePixels(const Text& text, float canvasScale) {
    return text.outline ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * canvasScale))) : 0;
}

// What texts change to in play besides their first content: counts, levels, countdowns, and
// the capitals of labels the screens set ("LEVEL FAILED !").
constexpr std::string_view kWarmCharacters = "0123456789.,:+-x% ABCDEFGHIJKLMNOPQRSTUVWXYZ!";
constexpr size_t kLayoutRoom = 16;  // glyphs beyond the first content, per layer

// Uses the same rounding of the pixel size as Build, because bitmaps are kept per size. This is
// the full size, the first LayoutText tries, not one that best fit may shrink to.
void WarmText(Text& text, UiBackend& backend, float canvasScale) {
    const int font = FontOf(text, backend);
    if (font == kNoFont) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * canvasScale)));
    const int outline = OutlinePixels(text, canvasScale);
    size_t characters = 0;
    for (const std::string_view s : {std::string_view(text.text()), kWarmCharacters})
        for (size_t i = 0; i < s.size(); ++characters) {
            const uint32_t cp = Next(s, i);
            if (cp == ' ') continue;
            // The result is dropped on purpose: asking is what makes the backend draw the bitmap.
            backend.GlyphOf(font, pixelSize, 0, cp);
            if (outline) backend.GlyphOf(font, pixelSize, outline, cp);
        }
    // The same layer count as in LayoutText, which needs one entry per glyph and layer. Reserving
    // here keeps later growth of the list from allocating while drawing.
    const size_t layers = 1 + (text.outline ? 1 : 0) + (text.shadow ? 1 : 0);
    text.layoutCache().glyphs.reserve((characters + kLayoutRoom) * layers);
}

// Goes depth first and gives each text below a canvas that canvas's scale. References are kept
// rather than pointers because the list outlives this call and is worked off over several.
void CollectTexts(const Transform& t, std::vector<std::pair<Ref<Text>, float>>& out, float canvasScale) {
    if (Text* text = t.gameObject().GetComponent<Text>()) out.emplace_back(Ref<Text>(text), canvasScale);
    for (const Transform* child : t.children()) CollectTexts(*child, out, canvasScale);
}

}  // namespace

void UiMeshBuilder::Warm(UiBackend& backend, int w, int h, double budgetSeconds) {
    const UiWorld& world = UiWorld::current();
    // A changed set of canvases or a new screen size makes the list stale, as scales and thus
    // pixel sizes depend on both. Otherwise the work resumes at warmed_, where the last call
    // stopped.
    if (world.canvasesVersion != warmedCanvases_ || w != warmedWidth_ || h != warmedHeight_) {
        warmedCanvases_ = world.canvasesVersion;
        warmedWidth_ = w;
        warmedHeight_ = h;
        warming_.clear();
        warmed_ = 0;
        for (const Canvas* c : world.canvases)
            if (!c->IsDestroyed())
                CollectTexts(c->transform(), warming_, c->ScaleFactorFor(std::max(w, 1), std::max(h, 1)));
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
    // The clock is read between texts, so one long text can overrun the budget. When the backend
    // has no room the rest waits for a later call.
    while (warmed_ < warming_.size() && backend.RoomToWarm() && Clock::now() < end) {
        const auto& [text, canvasScale] = warming_[warmed_++];
        // An entry whose reference has become empty is passed over but still counts as done.
        if (text) WarmText(*text, backend, canvasScale);
    }
}

// Room for 1024 quads at four vertices and six indices each. Build clears these lists without
// giving up their memory, so they settle at the largest frame seen.
UiMeshBuilder::UiMeshBuilder() {
    vertices.reserve(4096);
    indices.reserve(6144);
    batches.reserve(16);
    drawnTexts.reserve(128);
}

// Returns the texture's place in the last batch, entering it if needed. A new batch begins at the
// current end of the indices, so this must run before the quad's own indices are added.
int UiMeshBuilder::Slot(int texture) {
    if (batches.empty()) batches.push_back({static_cast<int>(indices.size()), 0, {}, 0});
    // Only the last batch is searched: adding to an earlier one would draw the quad beneath things
    // that came before it.
    Batch* b = &batches.back();
    for (int i = 0; i < b->textureCount; ++i)
        if (b->textures[i] == texture) return i;
    if (b->textureCount == kSlots) {
        batches.push_back({static_cast<int>(indices.size()), 0, {}, 0});
        // Taken again because push_back may have moved the batches.
        b = &batches.back();
    }
    b->textures[b->textureCount] = texture;
    return b->textureCount++;
}

void UiMeshBuilder::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, int texture,
                         int layer, uint32_t rgba, float lod) {
    // Drops empty and reversed rectangles, so callers must order the corners. Sliced images rely
    // on this: a border of width 0 yields no quads.
    if (x1 <= x0 || y1 <= y0) return;
    // Overlapping quads count each time, so the sum can exceed the screen's area.
    coveredPixels += static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    Slot(texture);
    const auto base = static_cast<uint32_t>(vertices.size());
    const auto r = static_cast<uint8_t>(rgba & 0xFF), g = static_cast<uint8_t>((rgba >> 8) & 0xFF),
               b = static_cast<uint8_t>((rgba >> 16) & 0xFF), a = static_cast<uint8_t>(rgba >> 24);
    const auto l = static_cast<float>(layer);
    vertices.push_back({x0, y0, u0, v0, r, g, b, a, lod, l});
    vertices.push_back({x1, y0, u1, v0, r, g, b, a, lod, l});
    vertices.push_back({x1, y1, u1, v1, r, g, b, a, lod, l});
    vertices.push_back({x0, y1, u0, v1, r, g, b, a, lod, l});
    // Two triangles share the diagonal from the first to the third corner: base 8 gives 8 9 10 and
    // 8 10 11.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

void UiMeshBuilder::Build(const std::vector<UiElement>& elements, UiBackend& backend) {
    vertices.clear();
    indices.clear();
    batches.clear();
    textLayouts = 0;
    coveredPixels = 0;
    glyphPages = 0;
    drawnTexts.clear();
    // Read once, before any layout. Should glyph requests in this pass raise it, texts laid out
    // now carry the older value and are checked again in the next Build.
    const uint64_t generation = backend.glyphGeneration();
    for (const UiElement& e : elements) {
        if (!e.graphic) continue;
        Color c = e.graphic->color * e.tint;
        if (e.disabled) c = Disabled(c);
        // Skipped before the layout check, so a fully transparent text costs no layout and shows
        // no shadow or outline either.
        if (c.a <= 0) continue;
        const UiRect r = e.rect->screenRect();
        if (r.width <= 0 || r.height <= 0) continue;

        if (auto* img = dynamic_cast<Image*>(e.graphic)) {
            // A block of colour reads the white texel; a sprite comes from its atlas.
            int solid = -1, solidLayer = 0;
            float su = 0, sv = 0;
            // Fetched for each image, as it is also the fallback when the atlas texture cannot be
            // had.
            backend.SolidTexel(solid, su, sv, solidLayer);
            int layer = solidLayer;
            const Sprite* sp = img->sprite;
            int tex = solid;
            float aw = 1, ah = 1;
            // Zero width and height make all corners read the same white texel.
            UiRect px{su, sv, 0, 0};
            // A sprite with a solid centre and no border is drawn as a plain block of colour,
            // without its atlas.
            if (sp && !(sp->solidCenter && !sp->hasBorder())) {
                float texel = 1;
                int atlasLayer = 0;
                const int t = backend.AtlasTexture(sp->atlas, texel, atlasLayer);
                if (t >= 0) {
                    tex = t;
                    layer = atlasLayer;
                    // The texture's size in atlas pixels, used as a divisor: with a texel of
                    // 1/1024, a sprite starting at pixel 256 gets u0 = 0.25.
                    aw = ah = 1.f / texel;
                    px = sp->pixels;
                } else {
                    sp = nullptr;
                }
            } else {
                sp = nullptr;
            }
            const float u0 = px.x / aw, u1 = px.xMax() / aw, vTop = px.y / ah, vBottom = px.yMax() / ah;
            const uint32_t rgba = Pack(c);
            const float lod = SpriteLod(e.rect->screenScale());
            // The fill runs from left to right; pieces wholly beyond this edge are dropped by
            // emit.
            const float cut = r.x + r.width * std::clamp(img->fillAmount, 0.f, 1.f);
            auto emit = [&](float x0, float y0, float x1, float y1, float a0, float b0, float a1, float b1, int texture,
                            int inLayer) {
                if (x0 >= cut) return;
                if (x1 > cut) {
                    // The texture is cut in proportion, not squeezed: a quad from 0 to 100 with u
                    // from 0 to 1, cut at 25, ends at u = 0.25. The divisor is positive, as x0 <
                    // cut < x1 here.
                    a1 = a0 + (a1 - a0) * (cut - x0) / (x1 - x0);
                    x1 = cut;
                }
                Quad(x0, y0, x1, y1, a0, b0, a1, b1, texture, inLayer, rgba, lod);
            };
            if (img->type == Image::Type::Sliced && sp && sp->hasBorder()) {
                const Vector2 sc = e.rect->screenScale();
                const float k = img->borderScale;
                float L = sp->borderLeft * k * std::abs(sc.x), R = sp->borderRight * k * std::abs(sc.x);
                float B = sp->borderBottom * k * std::abs(sc.y), T = sp->borderTop * k * std::abs(sc.y);
                // Borders too wide for the rectangle shrink together: 30 and 10 in a width of 20
                // become 15 and 5. The middle column is then empty and Quad drops it.
                if (L + R > r.width) {
                    const float f = r.width / (L + R);
                    L *= f;
                    R *= f;
                }
                if (B + T > r.height) {
                    const float f = r.height / (B + T);
                    B *= f;
                    T *= f;
                }
                const float xs[4] = {r.x, r.x + L, r.xMax() - R, r.xMax()};
                // Texture borders keep their full size even where the drawn ones were scaled or
                // shrunk, so the corners show their whole picture.
                const float us[4] = {u0, u0 + sp->borderLeft / aw, u1 - sp->borderRight / aw, u1};
                const float ys[4] = {r.y, r.y + B, r.yMax() - T, r.yMax()};
                // Runs from bottom to top like ys, while v grows downwards in the atlas.
                const float vs[4] = {vBottom, vBottom - sp->borderBottom / ah, vTop + sp->borderTop / ah, vTop};
                // An opaque white centre reads the white texel, where it shares the texture: a block
                // of colour, which the renderer may draw without reading a texture.
                const bool plainCentre = sp->solidCenter && tex == solid;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        if (i == 1 && j == 1 && plainCentre)
                            emit(xs[1], ys[1], xs[2], ys[2], su, sv, su, sv, solid, solidLayer);
                        else
                            emit(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], tex, layer);
            } else {
                emit(r.x, r.y, r.xMax(), r.yMax(), u0, vBottom, u1, vTop, tex, layer);
            }
            continue;
        }

        if (auto* text = dynamic_cast<Text*>(e.graphic)) {
            if (text->text().empty()) continue;
            // Takes the canvas scale only. Local scales are applied to the finished quads below,
            // so a text that grows or shrinks by animation is not laid out again for it.
            const int pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * e.canvasScale)));
            const UiRect local = e.rect->rect();
            Text::Layout& L = text->layoutCache();
            // A text on pages 0 and 2 has the bits 1 and 4; if only page 1 (bit 2) was emptied,
            // nothing overlaps and its layout stays. Pages 64 apart share a bit, which at worst
            // costs a needless layout.
            if (L.glyphGeneration != generation && !(backend.PagesEmptiedSince(L.glyphGeneration) & L.pages))
                L.glyphGeneration = generation;  // its glyphs stayed where they were
            if (L.version != text->version() || L.pixelSize != pixelSize || L.width != local.width ||
                L.height != local.height || L.glyphGeneration != generation || L.backend != backend.backendId()) {
                LayoutText(*text, backend, pixelSize, local.width, local.height, e.canvasScale);
                // The keys are stored even when no font was found, so a failed text is not tried
                // again each frame. L.backend is missing here because FontOf sets it during the
                // layout.
                L.version = text->version();
                L.glyphGeneration = generation;
                L.pixelSize = pixelSize;
                L.width = local.width;
                L.height = local.height;
                ++textLayouts;
            }
            drawnTexts.push_back(text);
            glyphPages |= L.pages;
            const Vector2 sc = e.rect->screenScale();
            // What local scales add to the canvas scale: screen scale 3 on a canvas of scale 2
            // stretches the cached glyphs by 1.5.
            const Vector2 ratio{sc.x / e.canvasScale, sc.y / e.canvasScale};
            Vector2 p0 = e.rect->LocalToScreen(local.min());
            // Unscaled text lands on whole pixels, as its glyphs were drawn: crisp at any size.
            if (std::abs(ratio.x - 1) < 1e-4f && std::abs(ratio.y - 1) < 1e-4f)
                p0 = {std::round(p0.x), std::round(p0.y)};
            // Indexed by Glyph::layer: shadow, outline, face. The first two keep their own colours
            // but take on the text's alpha, so that all three fade together.
            const uint32_t colors[3] = {
                Pack({text->shadowColor.r, text->shadowColor.g, text->shadowColor.b, text->shadowColor.a * c.a}),
                Pack({text->outlineColor.r, text->outlineColor.g, text->outlineColor.b, text->outlineColor.a * c.a}),
                Pack(c)};
            for (int i = 0; i < L.count; ++i) {
                const Text::Glyph& g = L.glyphs[static_cast<size_t>(i)];
                float x0 = p0.x + g.x0 * ratio.x, x1 = p0.x + g.x1 * ratio.x;
                float y0 = p0.y + g.y0 * ratio.y, y1 = p0.y + g.y1 * ratio.y;
                // A negative scale reverses the corners, and Quad would drop the glyph.
                if (x1 < x0) std::swap(x0, x1);
                if (y1 < y0) std::swap(y0, y1);
                // v1 goes with y0 because v0 is the bitmap's top and y grows upwards.
                Quad(x0, y0, x1, y1, g.u0, g.v1, g.u1, g.v0, g.texture, g.textureLayer, colors[g.layer], kGlyphLod);
            }
        }
    }
}

namespace {

// Characters without ink, which get no glyph but still advance the pen. Wider than the set of
// break points: BreakLines wraps only at ' '.
bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200B) ||
           cp == 0x3000;
}

// Byte offsets into the text with end excluded; the newline or space a line broke at belongs to
// neither line. The width is in pixels at the size measured.
struct Line {
    size_t begin, end;
    float width;
};

// The lines of `s` at that size, breaking at the last space before `maxWidth` when wrapping;
// at most kMaxLines.
int BreakLines(const FontFile& f, std::string_view s, int pixelSize, bool wrap, float maxWidth, Line* lines) {
    int n = 0;
    size_t begin = 0, i = 0, lastSpace = std::string_view::npos;
    float pen = 0, atSpace = 0;
    uint32_t prev = 0;
    // The end of the text is visited too, so the last line is stored even when empty: "a" followed
    // by a newline gives two lines.
    while (i <= s.size() && n < kMaxLines) {
        if (i == s.size()) {
            lines[n++] = {begin, i, pen};
            break;
        }
        const size_t at = i;
        const uint32_t cp = Next(s, i);
        if (cp == '\n') {
            lines[n++] = {begin, at, pen};
            begin = i;
            pen = 0;
            prev = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        const float step = f.Advance(cp, pixelSize) + (prev ? f.Kerning(prev, cp, pixelSize) : 0);
        if (cp == ' ') {
            lastSpace = at;
            // The pen before the space, so a trailing space does not widen the line or shift its
            // alignment.
            atSpace = pen;
        }
        // With advances of 10 and a width of 35, "AB CD" reaches 40 at C and breaks into "AB" and
        // "CD", each 20 wide. A word with no space before it on its line runs over instead.
        if (wrap && pen + step > maxWidth && lastSpace != std::string_view::npos && cp != ' ') {
            lines[n++] = {begin, lastSpace, atSpace};
            // Goes back to the character after the space and reads the word again, as its kerning
            // and pen start afresh.
            begin = i = lastSpace + 1;
            pen = 0;
            prev = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        pen += step;
        prev = cp;
    }
    return n;
}

struct Block {
    int lines = 0;
    float width = 0, height = 0, lineHeight = 0;
    FontFile::Metrics metrics;
};

// Overwrites `lines` on each call, so they belong to the size measured last.
Block Measure(const Text& text, const FontFile& f, int pixelSize, float maxWidth, Line* lines) {
    Block b;
    b.metrics = f.MetricsAt(pixelSize);
    b.lineHeight = std::round(b.metrics.lineHeight * text.lineSpacing);
    b.lines = BreakLines(f, text.text(), pixelSize, text.wrap, maxWidth, lines);
    for (int i = 0; i < b.lines; ++i) b.width = std::max(b.width, lines[i].width);
    // Only the gaps between lines use the line height: three lines at 50 with ascent 36 and
    // descent 10 are 2 * 50 + 46 = 146 high.
    b.height = static_cast<float>(b.lines - 1) * b.lineHeight + b.metrics.ascent + b.metrics.descent;
    return b;
}

// Half a pixel of slack: widths are sums of unrounded advances.
bool Fits(const Block& b, float width, float height) { return b.width <= width + 0.5f && b.height <= height + 0.5f; }

}  // namespace

// Fills the text's cache with glyph boxes in pixels from the rectangle's minimum corner, y
// upwards. Without a font it leaves a count of 0, and Build then draws nothing for the text.
void UiMeshBuilder::LayoutText(Text& text, UiBackend& backend, int pixelSize, float width, float height,
                               float canvasScale) {
    Text::Layout& L = text.layoutCache();
    L.count = 0;
    L.pages = 0;
    L.canvasScale = canvasScale;
    L.fittedSize = 0;
    L.characters = L.faces = 0;
    const int font = FontOf(text, backend);
    if (font == kNoFont || !L.file) return;
    const FontFile& file = *L.file;
    const float W = width * canvasScale, H = height * canvasScale;
    const std::string_view s = text.text();
    Line lines[kMaxLines];

    // The largest size that fits, down to the floor: sizes are tried by halving the range.
    int size = pixelSize;
    Block m = Measure(text, file, size, W, lines);
    L.fits = Fits(m, W, H);
    if (!L.fits && text.bestFit) {
        const int floor =
            std::min(pixelSize, std::max(1, static_cast<int>(std::lround(text.fitFloor() * canvasScale))));
        // The full size was just refused, so the range ends one below it. With sizes 20 to 39 the
        // first try is 29, and at most five are measured.
        int lo = floor, hi = pixelSize - 1;
        // Stays the answer when no tried size fits; L.fits then ends up false.
        size = floor;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Fits(Measure(text, file, mid, W, lines), W, H)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // Measured again because `lines` holds the last size tried, which need not be the chosen
        // one.
        m = Measure(text, file, size, W, lines);
        L.fits = Fits(m, W, H);
    }
    L.fittedSize = size;
    L.blockWidth = m.width;
    L.blockHeight = m.height;
    // Counts characters the font lacks as well, so a difference from L.faces shows missing glyphs.
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = Next(s, i);
        if (!IsSpace(cp)) ++L.characters;
    }

    const int n = m.lines;
    const float lineH = m.lineHeight;
    const int a = static_cast<int>(text.alignment);
    // Relies on the order of TextAnchor: MiddleRight is 5, giving column 2 and row 1.
    const int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
    // The block's top edge, measured from the bottom: a block 60 high in a height of 100 starts at
    // 100, 80 or 60.
    const float top = row == 0 ? H : row == 1 ? (H + m.height) * 0.5f : m.height;
    // The outline thins with the text: 4 pixels at size 40 become 2 when best fit halves it.
    const int outline = OutlinePixels(text, canvasScale * static_cast<float>(size) / static_cast<float>(pixelSize));
    const int layers = 1 + (text.outline ? 1 : 0) + (text.shadow ? 1 : 0);

    // Faces first, at the front of the list.
    for (int li = 0; li < n; ++li) {
        const Line& line = lines[li];
        // Negative for a line wider than the rectangle, which then spills over on both sides if
        // centred and on the left if aligned right.
        float pen = std::round(column == 0 ? 0 : column == 1 ? (W - line.width) * 0.5f : W - line.width);
        const float baseline = std::round(top - m.metrics.ascent - static_cast<float>(li) * lineH);
        uint32_t prev = 0;
        for (size_t i = line.begin; i < line.end;) {
            const uint32_t cp = Next(s, i);
            // The same sums as in BreakLines, so the drawn line matches its measured width.
            if (prev) pen += file.Kerning(prev, cp, size);
            prev = cp;
            const float advance = file.Advance(cp, size);
            const UiBackend::Glyph* g = IsSpace(cp) ? nullptr : backend.GlyphOf(font, size, 0, cp);
            if (g && g->width > 0 && g->height > 0) {
                // Makes room for all layers now, since the later passes write without growing the
                // list. It is not shrunk afterwards; L.count tells how many entries are in use.
                if (L.glyphs.size() < static_cast<size_t>(L.count + 1) * static_cast<size_t>(layers))
                    L.glyphs.resize(static_cast<size_t>(L.count + 1) * static_cast<size_t>(layers) + 16);
                // Only the position is rounded, not the pen, so rounding errors do not add up
                // along the line.
                const float x0 = std::round(pen) + static_cast<float>(g->left);
                const float y1 = baseline + static_cast<float>(g->top);
                L.glyphs[static_cast<size_t>(L.count++)] = {x0,
                                                            y1 - static_cast<float>(g->height),
                                                            x0 + static_cast<float>(g->width),
                                                            y1,
                                                            g->u0,
                                                            g->v0,
                                                            g->u1,
                                                            g->v1,
                                                            g->texture,
                                                            2,
                                                            static_cast<uint8_t>(g->layer)};
                L.pages |= UiBackend::PageBit(g->page);
            }
            pen += advance;
        }
    }
    L.faces = L.count;
    if (layers == 1) return;

    // Shadows, then outlines, then faces: no outline covers a neighbouring face.
    const int faces = L.count;
    // Moves the faces to the end: five faces in three layers go to 10 to 14, leaving 0 to 4 for
    // shadows and 5 to 9 for outlines.
    for (int i = faces - 1; i >= 0; --i)
        L.glyphs[static_cast<size_t>(i + (layers - 1) * faces)] = L.glyphs[static_cast<size_t>(i)];
    const Text::Glyph* face = &L.glyphs[static_cast<size_t>((layers - 1) * faces)];
    int out = 0;
    if (text.shadow) {
        const float dx = std::round(text.shadowOffset.x * canvasScale),
                    dy = std::round(text.shadowOffset.y * canvasScale);
        for (int i = 0; i < faces; ++i) {
            Text::Glyph g = face[i];
            g.x0 += dx;
            g.x1 += dx;
            g.y0 += dy;
            g.y1 += dy;
            g.layer = 0;
            L.glyphs[static_cast<size_t>(out++)] = g;
        }
    }
    if (text.outline) {
        // Outline bitmaps are their face grown on every side: centre one on the other.
        size_t k = 0;
        // Walks the same characters with the same skips as the face pass; k stays in step with the
        // faces only as long as both tests agree.
        for (int li = 0; li < n; ++li)
            for (size_t i = lines[li].begin; i < lines[li].end;) {
                const uint32_t cp = Next(s, i);
                if (IsSpace(cp)) continue;
                const UiBackend::Glyph* g = backend.GlyphOf(font, size, 0, cp);
                if (!g || g->width <= 0 || g->height <= 0) continue;
                const Text::Glyph& f = face[k++];
                const UiBackend::Glyph* o = backend.GlyphOf(font, size, outline, cp);
                // Without an outline bitmap a copy of the face stands in, so the layer still has
                // one entry per face.
                Text::Glyph og = f;
                og.layer = 1;
                if (o && o->width > 0) {
                    // A face from 10 to 20 with an outline bitmap 14 wide gives (30 - 14) / 2 = 8,
                    // so the outline spans 8 to 22.
                    const float cx = std::round((f.x0 + f.x1 - static_cast<float>(o->width)) * 0.5f);
                    const float cy = std::round((f.y0 + f.y1 - static_cast<float>(o->height)) * 0.5f);
                    og = {cx,
                          cy,
                          cx + static_cast<float>(o->width),
                          cy + static_cast<float>(o->height),
                          o->u0,
                          o->v0,
                          o->u1,
                          o->v1,
                          o->texture,
                          1,
                          static_cast<uint8_t>(o->layer)};
                    L.pages |= UiBackend::PageBit(o->page);
                }
                L.glyphs[static_cast<size_t>(out++)] = og;
            }
    }
    // Holds because the shadow and outline passes each wrote exactly one entry per face.
    L.count = faces * layers;
}

}  // namespace platform
