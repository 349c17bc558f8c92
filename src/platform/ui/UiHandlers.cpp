/*
 * Maps handler names to entries in one table and picks the component on an object that an entry
 * can call.
 */
#include "platform/ui/UiHandlers.h"

#include <map>

#include "platform/core/GameObject.h"

namespace platform {

namespace {
// Built on first use, so static registrations in other source files can run in any order.
std::map<std::string, UiHandlers::Entry, std::less<>>& Registry() {
    static std::map<std::string, UiHandlers::Entry, std::less<>> r;
    return r;
}
}  // namespace

void UiHandlers::Add(std::string name, Entry entry) { Registry()[std::move(name)] = entry; }

const UiHandlers::Entry* UiHandlers::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

Component* UiHandlers::TargetOn(const GameObject& target, const Entry& entry) {
    for (const auto& c : target.components())
        if (!c->IsDestroyed() && c->Type() == entry.type) return c.get();
    return nullptr;
}

}  // namespace platform
