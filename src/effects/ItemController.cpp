#include "effects/ItemController.h"

#include "platform/content/Reflect.h"

void ItemController::OnSetup() {}

void ItemController::Reflect(platform::TypeBuilder<ItemController>& t) {
    t.Field("minRotatingSpeed", &ItemController::minRotatingSpeed)
        .Field("maxRotatingSpeed", &ItemController::maxRotatingSpeed)
        .Field("meshRender", &ItemController::meshRender)
        .Field("itemType", &ItemController::itemType);
}

TOLVANE_REGISTER_COMPONENT(ItemController);
