#include "skins/SkinContainer.h"

#include <algorithm>
#include <set>

#include "platform/content/Reflect.h"
#include "platform/store/Prefs.h"

namespace Tolvane {

int SkinContainer::SelectedSkinIndex() const {
    // An index the catalogue does not have (a shrunk catalogue, a foreign store) falls back to
    // the first skin, the free one, never to a locked one next to it.
    const int stored = platform::Prefs::GetInt(SELECTED_SKIN_PPK, 0);
    return stored >= 0 && stored < static_cast<int>(skinInforContainers.size()) ? stored : 0;
}

void SkinContainer::SetSelectedSkinIndex(int index) {
    platform::Prefs::SetInt(SELECTED_SKIN_PPK, index);
    platform::Prefs::Save();
}

void SkinContainer::Reflect(platform::TypeBuilder<SkinContainer>& t) {
    t.Field("skinInforContainers", &SkinContainer::skinInforContainers);
    t.Check([](const SkinContainer& self, const platform::ContentCheck& c) {
        if (self.skinInforContainers.empty()) c.Fail("skinInforContainers", "the catalogue needs at least one skin");
        // Names are the unlock keys: two equal names would unlock together.
        std::set<std::string> names;
        for (size_t i = 0; i < self.skinInforContainers.size(); ++i) {
            const std::string field = "skinInforContainers[" + std::to_string(i) + "]";
            const SkinController* skin = self.skinInforContainers[i].get();
            if (!skin) c.Fail(field, "names no skin");
            if (skin->skinName.empty()) c.Fail(field, "the skin has no skinName");
            if (!names.insert(skin->skinName).second) c.Fail(field, "\"" + skin->skinName + "\" is listed twice");
        }
    });
}

TOLVANE_REGISTER_COMPONENT(SkinContainer);

}  // namespace Tolvane
