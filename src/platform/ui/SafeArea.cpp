/*
 * Makes the component and its two switches available to content; no layout happens here.
 */
#include "platform/ui/SafeArea.h"

#include "platform/content/Reflect.h"

namespace platform {

TOLVANE_REGISTER_COMPONENT(SafeArea);

void SafeArea::Reflect(TypeBuilder<SafeArea>& t) {
    t.Field("portraitColumn", &SafeArea::portraitColumn).Field("deviceOnly", &SafeArea::deviceOnly);
}

}  // namespace platform
