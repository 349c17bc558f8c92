/*
 * Colours are found by a linear scan over name and value pairs. SetColor overwrites a match before
 * it would append, so a name is stored once.
 */
#include "platform/render/Material.h"

namespace platform {

Color Material::GetColor(std::string_view property) const {
    for (const auto& [name, c] : colors_)
        if (name == property) return c;
    // An unset property reads as white; HasProperty tells it from one set to white.
    return Color::white();
}

void Material::SetColor(std::string_view property, const Color& c) {
    for (auto& [name, value] : colors_)
        if (name == property) {
            value = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& [name, c] : colors_)
        if (name == property) return true;
    return false;
}

}  // namespace platform
