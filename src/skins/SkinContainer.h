#pragma once
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/PlayerPrefsKey.h"
#include "skins/SkinController.h"

namespace Tolvane {

// The skin catalogue on the services object: the skin templates in a fixed order (a skin's
// index is its identity) and the persisted selection.
class SkinContainer : public platform::Component {
public:
    static constexpr const char* SELECTED_SKIN_PPK = PlayerPrefsKey::SELECTED_SKIN_PPK;

    std::vector<platform::Ref<SkinController>> skinInforContainers;

    const std::vector<platform::Ref<SkinController>>& SkinInforContainers() const { return skinInforContainers; }
    // The stored index, default 0, clamped into the catalogue: a catalogue that shrank since
    // the index was stored must not send the car's start-up past the end.
    int SelectedSkinIndex() const;
    // Stores the index and flushes the store.
    void SetSelectedSkinIndex(int index);

    static void Reflect(platform::TypeBuilder<SkinContainer>& t);
};

}  // namespace Tolvane
