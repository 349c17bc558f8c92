/*
 * Reads the atlas indexes in the assets' ui folder on first use and answers sprite lookups from
 * them. Find and atlases both pass through EnsureLoaded, which gives each JSON file to LoadIndex;
 * that checks the index and its picture, adds to the current UiWorld's lists and then tells the
 * listener. The lists belong to the current world, while the version counter and the listener are
 * shared by the whole process. Unload empties the lists, so the next lookup reads the files again.
 */
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "platform/content/AssetFiles.h"
#include "platform/content/Content.h"
#include "platform/content/ContentDocument.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentParse.h"
#include "platform/ui/UiWorld.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct Counter {
    int version = 0;  // across engines, so a backend never mistakes a new atlas for an old one
};
// Counts up before returning, so the first atlas gets 1 and the default version 0 is never handed
// out.
int NextVersion() {
    static Counter c;
    return ++c.version;
}

UiWorld::Sprites& S() { return UiWorld::current().sprites; }

struct Listener {
    // Only compared as an address in StopListening, never read through.
    const void* owner = nullptr;
    SpriteLibrary::IndexListener told;
};
Listener& TheListener() {
    static Listener listener;
    return listener;
}

float Number(ContentValue j, const char* key, const std::string& label, const std::string& sprite) {
    const ContentValue v = j[key];
    if (!v.IsNumber()) throw ContentError(label, sprite, key, "expected a number");
    return static_cast<float>(v.Number());
}

// A side of the atlas in pixels: a whole number a picture may have.
int Side(ContentValue j, const char* key, const std::string& label) {
    const ContentValue v = j[key];
    // Type and range are tested before the cast, so a fraction or an oversized number is refused
    // instead of being cut to fit.
    if (!v.IsInteger() || v.Integer() < 1 || v.Integer() > kMaxPictureSide)
        throw ContentError(label, "", key,
                           "expected a whole number of pixels from 1 to " + std::to_string(kMaxPictureSide));
    return static_cast<int>(v.Integer());
}

// Adds one atlas and its sprites to the current world. A fault is thrown as a ContentError
// carrying the file's label and, where they apply, the sprite and key, so the author can find the
// entry.
void LoadIndex(const fs::path& file) {
    UiWorld::Sprites& s = S();
    const std::string label = "assets/ui/" + file.filename().string();
    const ContentDocument document = ContentDocument::Parse(label, ReadContentFile(file, label));
    const ContentValue doc = document.root();
    if (!doc["image"].IsString()) throw ContentError(label, "", "image", "expected the atlas image's file name");
    const ContentValue sprites = doc["sprites"];
    if (!sprites.IsObject()) throw ContentError(label, "", "sprites", "expected an object of sprites");
    SpriteLibrary::Atlas atlas;
    atlas.width = Side(doc, "width", label);
    atlas.height = Side(doc, "height", label);
    // The picture is checked here, headless too, so that a bad one stops the start rather than
    // drawing white squares once a window reads it.
    const std::string& image = doc["image"].String();
    std::string fault;
    // An empty path means refused, with the reason left in fault.
    const fs::path picture = PathInsideAssets(Content::Root(), file.parent_path(), image, fault);
    if (picture.empty()) throw ContentError(label, "", "image", fault);
    int width = 0, height = 0;
    fault = CheckPngFile(picture, width, height);
    if (!fault.empty()) throw ContentError(label, "", "image", "\"" + image + "\" " + fault);
    // Sprite rectangles are checked against the index's size further down, so that size has to be
    // the picture's real one.
    if (width != atlas.width || height != atlas.height)
        throw ContentError(label, "", "image",
                           "\"" + image + "\" is " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels, and the index says " + std::to_string(atlas.width) + " x " +
                               std::to_string(atlas.height));
    atlas.image = picture.string();
    atlas.version = NextVersion();
    // Taken before the push, so it is the new atlas's own position: with two atlases already read,
    // this one is 2. Every sprite below stores it.
    const int index = static_cast<int>(s.atlases.size());
    s.atlases.push_back(atlas);
    for (auto it = sprites.begin(), end = sprites.end(); it != end; ++it) {
        const ContentValue j = it.value();
        Sprite sp;
        sp.name = it.key();
        sp.atlas = index;
        sp.pixels = {Number(j, "x", label, sp.name), Number(j, "y", label, sp.name), Number(j, "w", label, sp.name),
                     Number(j, "h", label, sp.name)};
        // Borders are optional; without the key they stay 0 and hasBorder is false.
        if (const ContentValue b = j["border"]; b.Exists()) {
            if (!b.IsArray() || b.size() != 4 || !b[0].IsNumber() || !b[1].IsNumber() || !b[2].IsNumber() ||
                !b[3].IsNumber())
                throw ContentError(label, sp.name, "border", "expected [left, bottom, right, top] in pixels");
            sp.borderLeft = static_cast<float>(b[0].Number());
            sp.borderBottom = static_cast<float>(b[1].Number());
            sp.borderRight = static_cast<float>(b[2].Number());
            sp.borderTop = static_cast<float>(b[3].Number());
            // Opposite borders are summed because each could fit alone and still overlap the
            // other. On a sprite 20 wide, 12 and 9 make 21 and are refused, while 10 and 10 pass
            // and leave no middle.
            if (sp.borderLeft < 0 || sp.borderBottom < 0 || sp.borderRight < 0 || sp.borderTop < 0 ||
                sp.borderLeft + sp.borderRight > sp.pixels.width || sp.borderBottom + sp.borderTop > sp.pixels.height)
                throw ContentError(label, sp.name, "border", "borders must fit inside the sprite");
        }
        if (const ContentValue solid = j["solid"]; solid.Exists()) {
            if (!solid.IsBool()) throw ContentError(label, sp.name, "solid", "expected true or false");
            sp.solidCenter = solid.Bool();
        }
        // Empty sprites are refused, but one may end exactly on the atlas's edge: x 240 and width
        // 16 pass in an atlas 256 wide.
        if (sp.pixels.x < 0 || sp.pixels.y < 0 || sp.pixels.width <= 0 || sp.pixels.height <= 0 ||
            sp.pixels.xMax() > static_cast<float>(atlas.width) || sp.pixels.yMax() > static_cast<float>(atlas.height))
            throw ContentError(label, sp.name, "", "lies outside the atlas");
        // Find hands out pointers to these elements, so the container must not move the earlier
        // ones as it grows.
        s.sprites.push_back(std::move(sp));
    }
    // Comes last, so the listener hears only of an atlas whose sprites have all passed the checks.
    if (const Listener& l = TheListener(); l.told) l.told(index, atlas);
}

void EnsureLoaded() {
    UiWorld::Sprites& s = S();
    if (s.loaded) return;
    // Set before reading, so a listener that calls Find or atlases during the load gets what is
    // there so far instead of starting a second load.
    s.loaded = true;
    const fs::path dir = fs::path(Content::Root()) / "ui";
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder is no error; the library is then simply empty.
    if (fs::exists(dir, ec))
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting keeps the atlas indexes, and the winner among
    // sprites of the same name, the same on every run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) LoadIndex(f);
}

}  // namespace

const Sprite* SpriteLibrary::Find(std::string_view name) {
    EnsureLoaded();
    // A linear search where the first match wins, so a name used in two atlases gives the sprite
    // from the file sorted first.
    for (const Sprite& sp : S().sprites)
        if (sp.name == name) return &sp;
    return nullptr;
}

const std::vector<SpriteLibrary::Atlas>& SpriteLibrary::atlases() {
    EnsureLoaded();
    return S().atlases;
}

// Replaces the present listener whoever owns it. Atlases read earlier are not reported again, so
// listen before the first lookup.
void SpriteLibrary::Listen(const void* owner, IndexListener listener) { TheListener() = {owner, std::move(listener)}; }

void SpriteLibrary::StopListening(const void* owner) {
    if (TheListener().owner == owner) TheListener() = {};
}

// Ends the life of every Sprite pointer handed out, so holders such as Image::sprite must look
// theirs up again. The listener and version counter stay: a reload reports each atlas again under
// a higher version.
void SpriteLibrary::Unload() {
    UiWorld::Sprites& s = S();
    s.loaded = false;
    s.atlases.clear();
    s.sprites.clear();
}

}  // namespace platform
