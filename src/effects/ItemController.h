#pragma once
#include "level/GameEnums.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

// A coin on a road. For now only what the coin pool and the content need; the pop-up, the spin
// and the collection come with the coin's own behaviour, and until then OnSetup has no effect.
class ItemController : public platform::Component {
public:
    float minRotatingSpeed = 150;
    float maxRotatingSpeed = 350;
    platform::Ref<platform::MeshRenderer> meshRender;
    Tolvane::ItemType itemType = Tolvane::ItemType::COIN;

    // Not built yet: no effect.
    void OnSetup();

    static void Reflect(platform::TypeBuilder<ItemController>& t);
};
