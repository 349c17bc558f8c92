/*
 * Holds what content and game code see of a text: its fields and their checks, changes to the
 * string, the measures of the last layout, and the way from a font name to a file. Both SetText
 * overloads end in one place, which raises the version and calls the change hook only when the
 * characters differ. Layout results are only read here, through shown.
 */
#include "platform/ui/Text.h"

#include <charconv>
#include <filesystem>

#include "platform/content/AssetFiles.h"
#include "platform/content/Content.h"
#include "platform/content/Reflect.h"
#include "platform/ui/UiWorld.h"

namespace fs = std::filesystem;

namespace platform {

TOLVANE_REGISTER_COMPONENT(Text);

const char* ToString(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: return "UpperLeft";
        case TextAnchor::UpperCenter: return "UpperCenter";
        case TextAnchor::UpperRight: return "UpperRight";
        case TextAnchor::MiddleLeft: return "MiddleLeft";
        case TextAnchor::MiddleCenter: return "MiddleCenter";
        case TextAnchor::MiddleRight: return "MiddleRight";
        case TextAnchor::LowerLeft: return "LowerLeft";
        case TextAnchor::LowerCenter: return "LowerCenter";
        case TextAnchor::LowerRight: return "LowerRight";
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

namespace {

// What is wrong with a font file, checked once per engine however many texts use it.
const std::string& FontFault(const std::string& path) {
    auto& checked = UiWorld::current().fontFaults;
    auto it = checked.find(path);
    // A good font's empty fault is stored as well, so it too is checked only once.
    if (it == checked.end()) it = checked.emplace(path, CheckFontFile(path)).first;
    return it->second;
}

}  // namespace

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text_)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minFontSize", &Text::minFontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shadow", &Text::shadow)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Check([](const Text& x, const ContentCheck& check) {
            if (x.fontSize <= 0 || x.fontSize > 400) check.Fail("fontSize", "must lie in [1, 400]");
            const std::string path = FontPath(x.font);
            if (path.empty()) check.Fail("font", "\"" + x.font + "\" names no font in assets/fonts");
            if (const std::string& fault = FontFault(path); !fault.empty())
                check.Fail("font", "\"" + x.font + "\" is " + fs::path(path).filename().string() + ", which " + fault);
            if (x.outlineWidth < 0) check.Fail("outlineWidth", "must not be negative");
            // The upper bound is this text's own size: with fontSize 40, a minimum of 40 passes
            // and 41 fails.
            if (x.minFontSize < 0 || x.minFontSize > x.fontSize) check.Fail("minFontSize", "must lie in [0, fontSize]");
        });
}

void Text::SetText(std::string_view s) {
    // Setting the same text each frame costs one comparison and leaves the version alone.
    if (s == text_) return;
    text_.assign(s.data(), s.size());  // reuses the capacity it has
    ++version_;
    // Called last, so the hook already sees the new string and version.
    if (onAnyChange) onAnyChange(*this);
}

void Text::SetText(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. to_chars writes no terminator, so the length comes from the end pointer it
    // returns.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    SetText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

Text::Shown Text::shown() const {
    const Layout& L = layout_;
    // Without a fitted size there is nothing to report, and returning here also comes before the
    // division by the canvas scale.
    if (L.fittedSize <= 0) return {};
    // Turns the layout's measures into canvas units: at a canvas scale of 2, a block 300 wide is
    // reported as 150. The counts and the fit flag carry no scale.
    const float k = 1.f / L.canvasScale;
    return {L.blockWidth * k, L.blockHeight * k, static_cast<float>(L.fittedSize) * k, L.characters, L.faces, L.fits};
}

// Two short names stand for fixed files; other names are taken as the file name without its
// extension. Empty means no such font.
std::string Text::FontPath(std::string_view name) {
    std::string file(name);
    if (name == "title") file = "LeagueSpartan-Bold";
    if (name == "body") file = "Inter-Medium";
    // Slashes and double dots are refused, so a name can only mean a file directly in the fonts
    // folder.
    if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos) return {};
    const fs::path dir = fs::path(Content::Root()) / "fonts";
    // The order decides: when both files exist, the .otf is used.
    for (const char* ext : {".otf", ".ttf"}) {
        std::error_code ec;
        const fs::path p = dir / (file + ext);
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

}  // namespace platform
