#pragma once
// Content names that become settings-store keys (a skin's name, an environment's name) share the
// key space with the game's fixed keys.
#include <string>
#include <string_view>

namespace Tolvane {

// Why `name` cannot key a stored value, or "" when it can: it is empty, one of the fixed keys,
// or begins with a prefix the daily reward keys its days with.
std::string StoreKeyNameFault(std::string_view name);

}  // namespace Tolvane
