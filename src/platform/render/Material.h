/*
 * Holds a surface's draw mode and its colours, the latter in a short list keyed by property name.
 * color() is shorthand for the "_Color" entry.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Color.h"

namespace platform {

// Surface settings shared by renderers; a renderer's `material()` makes its own instance.
class Material {
public:
    enum class Mode { Opaque, Transparent, Unlit, Background };
    std::string name;
    Mode mode = Mode::Opaque;

    Color color() const { return GetColor("_Color"); }
    void color(const Color& c) { SetColor("_Color", c); }
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c);
    bool HasProperty(std::string_view property) const;

private:
    // Starts with "_Color", so HasProperty finds it even on a new material that was given no
    // colour.
    std::vector<std::pair<std::string, Color>> colors_{{"_Color", Color::white()}};
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace platform
